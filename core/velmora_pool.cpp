/*
 * Maps character and effect kinds to the indices that ObjectPoolManager::GetObjectPooler takes,
 * without state or a component instance.
 */
#include "core/velmora_pool.h"

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"

ENGINE_DEFINE_COMPONENT(VelmoraPool, "VelmoraPool")
void VelmoraPool::Reflect(engine::TypeBuilder<VelmoraPool>&) {}

std::int32_t VelmoraPool::GetCharPoolIndex(CharType) { return static_cast<std::int32_t>(PoolType::FX_Sparkle); }

std::int32_t VelmoraPool::GetFXPoolIndex(FXType p_fxType) {
    // A value outside the enum also lands on the sparkle pool.
    const PoolType pool = p_fxType == FXType::WhipHit ? PoolType::FX_WhipHit : PoolType::FX_Sparkle;
    return static_cast<std::int32_t>(pool);
}
