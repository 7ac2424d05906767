/*
 * Keeps an object's active flag and components, and delivers messages by method name to the
 * behaviours that have the method. The world does the activating; this code decides when to ask
 * for it. Components' own code can run inside these calls and may remove components or the object
 * itself, so Refs are checked before anything is touched again.
 */
#include "engine/scene/scene_object.h"

#include <string>

#include "engine/scene/behaviour.h"
#include "engine/scene/world.h"
#include "engine/services/log.h"

namespace engine {

SceneObject::SceneObject(World& world, std::string name) : m_world(&world), m_name(std::move(name)) {}

SceneObject::~SceneObject() {
    // The transform is in this list too and is deleted here with the rest.
    for (Component* c : m_components) delete c;
}

void SceneObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    // A template only records the flag, so none of its components are activated.
    if (!m_isTemplate) m_world->RefreshActivation(*this);
}

Component* SceneObject::AddComponent(const TypeInfo& type) {
    if (!type.create) {
        Log::Error("Cannot add " + type.fullName + ": the class is abstract", m_name);
        return nullptr;
    }
    if (&type == &Transform::StaticType()) {
        Log::Error("A scene object has exactly one transform", m_name);
        return m_transform;
    }
    Component* c = type.create();
    // Owner and list entry are set before activation, so code run by OnCreate already finds the
    // component in place.
    c->m_owner = this;
    m_components.push_back(c);
    Ref<Component> alive(c);
    if (m_activeInHierarchy) m_world->ActivateComponent(*c);
    return alive.get();  // its own OnCreate may have removed it
}

bool SceneObject::SendToComponents(std::string_view method, const Value& argument) {
    bool found = false;
    Ref<SceneObject> self(this);
    // Uses an index and rereads the size each time, because a called method may add or remove
    // components. self is tested first, since the object may be gone.
    for (std::size_t i = 0; self && i < m_components.size(); ++i) {
        Component* c = m_components[i];
        if (!ComponentCast<Behaviour>(c)) continue;
        const MethodInfo* m = c->GetType().FindMethod(method);
        if (!m) continue;
        found = true;
        // A method whose parameter does not fit still counts as a receiver; the mismatch is logged
        // separately.
        if (!m->invoke->Call(*c, argument))
            Log::Error("Message \"" + std::string(method) + "\" does not fit the method of " + c->GetType().fullName,
                       m_name);
    }
    return found;
}

bool SceneObject::SendMessage(std::string_view method, const Value& argument, SendMessageOptions options) {
    const bool found = SendToComponents(method, argument);
    if (!found && options == SendMessageOptions::RequireReceiver)
        Log::Error("Message \"" + std::string(method) + "\" has no receiver", m_name);
    return found;
}

bool SceneObject::BroadcastRecursive(std::string_view method, const Value& argument) {
    // An inactive object hides its whole subtree from the broadcast.
    if (!m_activeInHierarchy) return false;
    Ref<SceneObject> self(this);
    bool found = SendToComponents(method, argument);
    // The recursive call stands left of ||, so a receiver found earlier never keeps later children
    // from being called.
    for (std::size_t i = 0; self && i < m_transform->m_children.size(); ++i)
        found = m_transform->m_children[i]->sceneObject().BroadcastRecursive(method, argument) || found;
    return found;
}

bool SceneObject::BroadcastMessage(std::string_view method, const Value& argument, SendMessageOptions options) {
    const bool found = BroadcastRecursive(method, argument);
    if (!found && options == SendMessageOptions::RequireReceiver)
        Log::Error("Message \"" + std::string(method) + "\" has no receiver", m_name);
    return found;
}

}  // namespace engine
