/*
 * Gives pickups a shared way to leave the scene, which derived classes can call from their own
 * OnPickUp.
 */
#include "level/collectible.h"

#include <cstdint>

#include "audio_fx/vfx_displayer.h"
#include "core/velmora_pool.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

ENGINE_DEFINE_COMPONENT(Collectible, "Collectible")
void Collectible::Reflect(engine::TypeBuilder<Collectible>&) {}

void Collectible::SparkleAndLeave() {
    // The effect gets the pickup's position, read before the object goes inactive.
    VFXDisplayer::DisplayVFX(static_cast<std::int32_t>(VelmoraPool::PoolType::FX_Sparkle), transform().position(),
                             0.0f);
    sceneObject().SetActive(false);
}
