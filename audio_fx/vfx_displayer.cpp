/*
 * Shows pooled effects through one shared helper, which finds the pooler by index, takes an
 * instance and moves it to the spawn point. Each of those lookups can fail; the helper then logs
 * which one did and returns null. The tinted overload goes on from the returned instance to
 * recolour its particle effects, while the plain one needs nothing further.
 */
#include "audio_fx/vfx_displayer.h"

#include <string>
#include <vector>

#include "core/object_pool_manager.h"
#include "engine/render/particle_effect.h"
#include "engine/scene/scene_object.h"
#include "engine/services/log.h"

namespace {

engine::SceneObject* PlaceEffect(std::int32_t p_typeIndex, engine::Vector3 p_SpawnPos, float p_yOffset) {
    auto* manager = Tobrisk::ObjectPooling::ObjectPoolManager::instance();
    if (!manager) {
        engine::Log::Error("VFXDisplayer.DisplayVFX: no pool manager to take effect " + std::to_string(p_typeIndex) +
                           " from");
        return nullptr;
    }
    Tobrisk::ObjectPooling::ObjectPooler* pooler = manager->GetObjectPooler(p_typeIndex);
    if (!pooler) {
        engine::Log::Error("VFXDisplayer.DisplayVFX: pool index " + std::to_string(p_typeIndex) +
                               " names no pooler of the pool manager (" +
                               std::to_string(manager->objectPoolers.size()) + " poolers)",
                           manager->name());
        return nullptr;
    }
    engine::SceneObject* effect = pooler->GiveSceneObject();
    if (!effect) {
        engine::Log::Error("VFXDisplayer.DisplayVFX: the pooler at pool index " + std::to_string(p_typeIndex) +
                               " handed out no effect",
                           pooler->name());
        return nullptr;
    }
    // The offset raises the world height only: a spawn y of 1.0 with an offset of 0.5 places the
    // effect at 1.5.
    effect->transform().SetPosition({p_SpawnPos.x, p_SpawnPos.y + p_yOffset, p_SpawnPos.z});
    return effect;
}

}  // namespace

void VFXDisplayer::DisplayVFX(std::int32_t p_typeIndex, engine::Vector3 p_SpawnPos, float p_yOffset) {
    PlaceEffect(p_typeIndex, p_SpawnPos, p_yOffset);
}

void VFXDisplayer::DisplayVFX(std::int32_t p_typeIndex, engine::Vector3 p_SpawnPos, engine::Color p_particleColor,
                              float p_yOffset) {
    engine::SceneObject* effect = PlaceEffect(p_typeIndex, p_SpawnPos, p_yOffset);
    // The helper has already logged the reason, so a second message here would only repeat it.
    if (!effect) return;
    // Main thread only, and nothing below calls back in: one scratch list serves every call.
    static std::vector<engine::ParticleEffect*> particles;
    // Drops the previous call's pointers, whose effects may no longer exist, but keeps the
    // vector's capacity, so later calls seldom need to allocate.
    particles.clear();
    effect->GetComponentsInChildren(particles, false);
    for (engine::ParticleEffect* p : particles) p->SetStartColor(p_particleColor);
}
