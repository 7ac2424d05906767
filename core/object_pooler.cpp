/*
 * Chooses a template, by random draw or by index, checks it and the idle cap, then leaves the
 * making and keeping of instances to the shared ObjectPool. The pooler holds no instances itself.
 */
#include "core/object_pooler.h"

#include <string>

#include "core/object_pool.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/services/log.h"
#include "engine/services/random.h"

namespace Tobrisk::ObjectPooling {

ENGINE_DEFINE_COMPONENT(ObjectPooler, "Tobrisk.ObjectPooling.ObjectPooler")
void ObjectPooler::Reflect(engine::TypeBuilder<ObjectPooler>& type) {
    type.fields.add("objectToPool", &ObjectPooler::objectToPool);
    type.fields.add("maxCount", &ObjectPooler::maxCount);
}

engine::SceneObject* ObjectPooler::GiveSceneObject() {
    // With an empty list, whatever the draw gives fails the range check in GiveSceneObjectByIndex,
    // which logs it and returns nullptr.
    const int index = engine::Random::Range(0, static_cast<int>(objectToPool.size()));
    return GiveSceneObjectByIndex(index);
}

engine::SceneObject* ObjectPooler::GiveSceneObjectByIndex(std::int32_t p_index) {
    if (p_index < 0 || static_cast<std::size_t>(p_index) >= objectToPool.size()) {
        engine::Log::Error("ObjectPooler has no template at index " + std::to_string(p_index) + " (it holds " +
                               std::to_string(objectToPool.size()) + ")",
                           name());
        return nullptr;
    }
    const engine::SceneObject* prefab = objectToPool[static_cast<std::size_t>(p_index)].get();
    if (!prefab) {
        engine::Log::Error("ObjectPooler template at index " + std::to_string(p_index) + " is missing", name());
        return nullptr;
    }
    ObjectPool* pool = ObjectPool::instance();
    if (!pool) return nullptr;  // already reported by the singleton
    // With maxCount 3, two idle instances let the request through and three refuse it; instances
    // in play are not counted.
    if (maxCount > 0 && pool->InstanceCount(*prefab) >= maxCount) return nullptr;
    return pool->Release(*prefab);
}

void ObjectPooler::ReturnObject(engine::SceneObject& p_instance) {
    // The recycler finds the template from the instance's id, so objectToPool is not consulted
    // here.
    if (ObjectPool* pool = ObjectPool::instance()) pool->Acquire(p_instance);
}

}  // namespace Tobrisk::ObjectPooling
