#pragma once
// SceneObject: a named node of a scene with a tag, a layer, an active flag, a transform and
// components. Active in hierarchy = its own flag and all ancestors' flags are set and it is
// part of a loaded scene (templates never are).
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/transform.h"
#include "engine/scene/value.h"

namespace engine {

class Scene;
class World;

enum class SendMessageOptions { RequireReceiver = 0, DontRequireReceiver = 1 };

class SceneObject final : public Object {
public:
    ~SceneObject() override;

    const std::string& name() const override { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    int layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);

    Transform& transform() const { return *m_transform; }
    World& world() const { return *m_world; }
    Scene* scene() const { return m_scene; }
    bool isTemplate() const { return m_isTemplate; }
    bool pendingDestroy() const { return m_pendingDestroy; }

    std::span<Component* const> components() const { return m_components; }

    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(T::StaticType()));
    }
    Component* AddComponent(const TypeInfo& type);

    template <class T>
    T* GetComponent() const {
        for (Component* c : m_components)
            if (auto* t = ComponentCast<T>(c)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (Component* c : m_components)
            if (auto* t = ComponentCast<T>(c)) out.push_back(t);
    }
    // Depth first, this object first; inactive objects are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    // This object, then its ancestors.
    template <class T>
    T* GetComponentInParent() const;

    // Calls the named method on every component of this object (and, for Broadcast, of its
    // descendants) whose class has it. Returns whether any receiver was found.
    bool SendMessage(std::string_view method, const Value& argument = {},
                     SendMessageOptions options = SendMessageOptions::RequireReceiver);
    bool BroadcastMessage(std::string_view method, const Value& argument = {},
                          SendMessageOptions options = SendMessageOptions::RequireReceiver);

private:
    friend class World;
    friend class Transform;
    SceneObject(World& world, std::string name);
    bool SendToComponents(std::string_view method, const Value& argument);
    bool BroadcastRecursive(std::string_view method, const Value& argument);

    World* m_world;
    Scene* m_scene = nullptr;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    bool m_isTemplate = false;
    bool m_pendingDestroy = false;
    std::size_t m_worldIndex = 0;
    Transform* m_transform = nullptr;
    std::vector<Component*> m_components;  // owned; the transform first
};

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !m_activeInHierarchy && !m_isTemplate) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : m_transform->children()) {
        SceneObject& c = child->sceneObject();
        if (!includeInactive && !c.m_activeSelf) continue;
        if (T* t = c.GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !m_activeInHierarchy && !m_isTemplate) return;
    GetComponents(out);
    for (Transform* child : m_transform->children()) {
        SceneObject& c = child->sceneObject();
        if (!includeInactive && !c.m_activeSelf) continue;
        c.GetComponentsInChildren(out, includeInactive);
    }
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const Transform* t = m_transform; t; t = t->parent())
        if (T* found = t->sceneObject().GetComponent<T>()) return found;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return m_owner->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_owner->GetComponentInChildren<T>(includeInactive);
}

}  // namespace engine
