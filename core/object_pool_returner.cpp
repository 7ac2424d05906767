/*
 * Gives a pooled object a limited stay in the scene: activation schedules a delayed call, which
 * finds the pooler through the pool manager and hands the object back. Reuse activates the object
 * again, so its time starts afresh.
 */
#include "core/object_pool_returner.h"

#include <string>

#include "core/object_pool_manager.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/services/log.h"

ENGINE_DEFINE_COMPONENT(ObjectPoolReturner, "ObjectPoolReturner")
void ObjectPoolReturner::Reflect(engine::TypeBuilder<ObjectPoolReturner>& type) {
    type.fields.add("p_poolType", &ObjectPoolReturner::p_poolType);
    type.fields.add("LifeTime", &ObjectPoolReturner::LifeTime);
    // OnActivate schedules the method by this string, so the two must stay the same.
    type.methods.add("ReturnToPool", &ObjectPoolReturner::ReturnToPool);
}

void ObjectPoolReturner::OnActivate() { Invoke("ReturnToPool", LifeTime); }

void ObjectPoolReturner::ReturnToPool() {
    // Without this, an early return would leave the timer pending, and it could cut short the
    // object's next use.
    CancelInvoke();
    auto* manager = Tobrisk::ObjectPooling::ObjectPoolManager::instance();
    if (!manager) return;  // already reported by the singleton
    const auto poolIndex = static_cast<std::int32_t>(p_poolType);
    auto* pooler = manager->GetObjectPooler(poolIndex);
    if (!pooler) {
        engine::Log::Error("ObjectPoolReturner names pool " + std::to_string(poolIndex) +
                               ", but the pool manager has no pooler there",
                           name());
        return;
    }
    pooler->ReturnObject(sceneObject());
}
