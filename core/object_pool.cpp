/*
 * Recycles scene objects with two maps keyed by instance id: template to its stack of idle
 * instances, and instance to its template and idle mark. Release pops a live instance and clears
 * its mark, or instantiates a new one and records it; Acquire deactivates, reparents, then sets
 * the mark and pushes. The mark and the stack must change together, or one object could be handed
 * out twice.
 */
#include "core/object_pool.h"

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/services/log.h"

namespace Tobrisk::ObjectPooling {

ENGINE_DEFINE_COMPONENT(ObjectPool, "Tobrisk.ObjectPooling.ObjectPool")
void ObjectPool::Reflect(engine::TypeBuilder<ObjectPool>&) {}

// Instances made before this call are forgotten, so returning one afterwards ends in the warning
// of Acquire.
void ObjectPool::Init() {
    _masterContainer.clear();
    _instanceToContainerLookup.clear();
}

ObjectPool::Container& ObjectPool::ContainerForTemplate(const engine::SceneObject& p_template) {
    const auto found = _masterContainer.find(p_template.GetInstanceID());
    if (found != _masterContainer.end()) return found->second;
    engine::Log::Info("No container for prefab. Creating a new one!", p_template.name());
    return _masterContainer[p_template.GetInstanceID()];
}

engine::SceneObject* ObjectPool::Release(const engine::SceneObject& p_template) {
    Container& container = ContainerForTemplate(p_template);
    // A stack whose top two instances were destroyed drops both and yields the third.
    while (!container.idle.empty()) {
        engine::SceneObject* instance = container.idle.back().get();
        container.idle.pop_back();
        if (!instance) continue;  // destroyed while idle
        // Out of the set before activation, so that code run by the activation may return it.
        _instanceToContainerLookup.find(instance->GetInstanceID())->second.idle = false;
        instance->SetActive(true);
        return instance;
    }

    engine::SceneObject& instance = world().Instantiate(p_template);
    _instanceToContainerLookup[instance.GetInstanceID()] = InstanceEntry{p_template.GetInstanceID(), false};
    return &instance;
}

void ObjectPool::Acquire(engine::SceneObject& p_instance) {
    const std::int32_t id = p_instance.GetInstanceID();
    auto entry = _instanceToContainerLookup.find(id);
    if (entry == _instanceToContainerLookup.end()) {
        engine::Log::Warning("The game object " + p_instance.name() + " is not spawned by the recycler!",
                             p_instance.name());
        return;
    }
    const std::int32_t templateId = entry->second.templateId;

    // Deactivating and reparenting can end with the object destroyed, so this reference is tested
    // after each step.
    engine::Ref<engine::SceneObject> alive(&p_instance);
    p_instance.SetActive(false);
    if (!alive) return;
    p_instance.transform().SetParent(&transform(), false);
    if (!alive) return;

    // Looked up again: deactivation may have run code that used the pool.
    entry = _instanceToContainerLookup.find(id);
    // A second return, or one made from inside the deactivation above, stops here instead of
    // pushing the object twice.
    if (entry->second.idle) return;
    entry->second.idle = true;
    _masterContainer[templateId].idle.emplace_back(&p_instance);
}

std::int32_t ObjectPool::InstanceCount(const engine::SceneObject& p_template) const {
    const auto found = _masterContainer.find(p_template.GetInstanceID());
    return found == _masterContainer.end() ? 0 : static_cast<std::int32_t>(found->second.idle.size());
}

}  // namespace Tobrisk::ObjectPooling
