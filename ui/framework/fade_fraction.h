#pragma once
// The fraction of a fade that has passed: clamp(t / d, 0, 1); no time to fade over (0 / 0)
// counts as done.
#include <cmath>

#include "engine/math/mathf.h"

namespace Tobrisk::UI {

inline float FadeFraction(float p_time, float p_duration) {
    const float fraction = p_time / p_duration;
    return std::isnan(fraction) ? 1.0f : engine::Mathf::Clamp01(fraction);
}

}  // namespace Tobrisk::UI
