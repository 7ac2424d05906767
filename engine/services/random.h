#pragma once
// Random: the one process-wide generator (xoshiro128**), seedable, with the same sequence for a
// seed on every platform and standard library: the draws below use only integer arithmetic and
// correctly rounded float operations. Main thread only.
#include <array>
#include <cstdint>

#include "engine/math/vector2.h"

namespace engine {

// The generator's whole state, for replaying a run from a point.
struct RandomState {
    std::array<std::uint32_t, 4> s{};
    friend bool operator==(const RandomState&, const RandomState&) = default;
};

class Random {
public:
    Random() = delete;

    // Same seed, same sequence. The process starts as if seeded with 0.
    static void InitState(std::uint64_t p_seed);
    static RandomState GetState();
    // An all-zero state would only ever yield zeros: it is refused with a warning.
    static void SetState(const RandomState& p_state);

    // Uniform in [minInclusive, maxExclusive), no modulo bias; minInclusive when the range is empty.
    static int Range(int p_minInclusive, int p_maxExclusive);
    // Uniform in [minInclusive, maxInclusive]; either order of the bounds works.
    static float Range(float p_minInclusive, float p_maxInclusive);
    // Uniform in [0, 1], both ends reachable.
    static float value();
    // Uniform in the disc of radius 1 (boundary included).
    static Vector2 insideUnitCircle();
};

}  // namespace engine
