#pragma once
// VFXDisplayer: shows a one-shot effect at a point of the world, taken from the object pools by
// pool index (a VelmoraPool::PoolType value). It never returns an effect: an ObjectPoolReturner
// on the effect's template does. No state; static operations only.
//
// A pool index that names no pooler, or a pooler that hands out nothing (its cap), is logged as
// an error and nothing is shown.
#include <cstdint>

#include "engine/math/color.h"
#include "engine/math/vector3.h"

class VFXDisplayer {
public:
    VFXDisplayer() = delete;

    // Places an effect at (x, y + p_yOffset, z); rotation, scale and parent stay as the pool
    // hands the instance out.
    static void DisplayVFX(std::int32_t p_typeIndex, engine::Vector3 p_SpawnPos, float p_yOffset = 0.0f);
    // As above, then gives every particle effect on the instance's active objects p_particleColor
    // as its start colour. The tint stays on the pooled instance.
    static void DisplayVFX(std::int32_t p_typeIndex, engine::Vector3 p_SpawnPos, engine::Color p_particleColor,
                           float p_yOffset = 0.0f);
};
