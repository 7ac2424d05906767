/*
 * Pins the scalar helpers of Util: wrapping, angle clamping, snapping, easing, remapping and a
 * random coin flip. Most tests walk a local table of inputs with hand-worked results and print the
 * failing input, so a new edge case is one more row. The coin flip instead replays the shared
 * engine::Random generator from a saved state and compares both the outcome and the state left
 * behind.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/services/random.h"
#include "util/util.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// Extreme values for the integer wrap rows, where upper - lower + 1 computed in int32_t would
// overflow.
constexpr int32_t k_min = std::numeric_limits<int32_t>::min();
constexpr int32_t k_max = std::numeric_limits<int32_t>::max();

}  // namespace

TEST(UtilWrap, FloatWrapKeepsTheSignOfTheOffsetFromTheLowerBound) {
    struct Case {
        float x, lower, upper, expected;
    };
    // Each result is lower plus the signed remainder of x - lower by the width: -12 in 0..10
    // leaves -2. The upper bound itself wraps round to the lower one.
    const Case cases[] = {
        {12.0f, 0.0f, 10.0f, 2.0f},   {10.0f, 0.0f, 10.0f, 0.0f},
        {-1.0f, 0.0f, 10.0f, -1.0f},  // below the range stays below it
        {-12.0f, 0.0f, 10.0f, -2.0f}, {7.5f, 5.0f, 10.0f, 7.5f},
        {25.0f, 5.0f, 10.0f, 5.0f},   {3.0f, 4.0f, 4.0f, 4.0f},  // empty range: the bound, not a non-number
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Util::Wrap(c.x, c.lower, c.upper), c.expected)
            << "x=" << c.x << " in " << c.lower << ".." << c.upper;
    }
}

TEST(UtilWrap, IntWrapIncludesBothBounds) {
    struct Case {
        int32_t x, lower, upper, expected;
    };
    // The range holds upper - lower + 1 values, and a negative remainder is lifted by that count:
    // -11 in 0..9 leaves -1, hence 9. For k_min in -5..k_max the count is 2147483653 and the
    // offset -2147483643, so the lifted remainder is 10 and the result 5.
    const Case cases[] = {
        {9, 0, 9, 9},
        {10, 0, 9, 0},
        {-1, 0, 9, 9},
        {-10, 0, 9, 0},
        {-11, 0, 9, 9},
        {25, 0, 9, 5},
        {8, 5, 7, 5},
        {4, 5, 7, 7},
        {3, 3, 3, 3},
        {-7, 3, 3, 3},
        // Wide bounds must not overflow on the way.
        {k_min, k_min, k_max, k_min},
        {k_max, k_min, k_max, k_max},
        {k_min, -5, k_max, 5},
        {k_max, k_min, -1, -1},
        // Reversed bounds leave no range; lowerBound comes back instead of a division by zero.
        {4, 5, 4, 5},
        {4, 9, 0, 9},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Util::Wrap(c.x, c.lower, c.upper), c.expected) << "x=" << c.x << " in " << c.lower << ".." << c.upper;
    }
}

TEST(UtilClampAngle, MirrorsAbove180ThenClampsThenLiftsNegatives) {
    struct Case {
        float angle, from, to, expected;
    };
    // The order of steps shows in the results: -30 clamps to -20 and then gains 360, giving 340.
    // Lifting first would make it 330, which clamps to 20.
    const Case cases[] = {
        {190.0f, -180.0f, 180.0f, 170.0f}, {-30.0f, -20.0f, 20.0f, 340.0f},
        {10.0f, -20.0f, 20.0f, 10.0f},     {350.0f, -20.0f, 20.0f, 10.0f},  // mirrored to 10, not shifted to -10
        {270.0f, 0.0f, 60.0f, 60.0f},      {180.0f, -90.0f, 90.0f, 90.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Util::ClampAngle(c.angle, c.from, c.to), c.expected) << "angle=" << c.angle;
    }
}

TEST(UtilCoinFlip, IsHeadsExactlyWhenTheUnitDrawIsAtLeastHalf) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        engine::Random::InitState(seed);
        // Saved before the reference draw, so that CoinFlip can start from the same point in the
        // sequence.
        const engine::RandomState before = engine::Random::GetState();
        const bool expected = engine::Random::value() >= 0.5f;
        const engine::RandomState afterOneDraw = engine::Random::GetState();

        engine::Random::SetState(before);
        EXPECT_EQ(Util::CoinFlip(), expected) << "seed " << seed;
        EXPECT_EQ(engine::Random::GetState(), afterOneDraw) << "one draw per flip, seed " << seed;
    }
}

TEST(UtilSnap, RoundsToTheStepWithHalvesToEven) {
    struct Case {
        float pos, step, expected;
    };
    // pos / step is rounded and multiplied back: 1.26 / 0.5 = 2.52 goes to 3, giving 1.5. A
    // negative step also falls below 0.01.
    const Case cases[] = {
        {0.004f, 0.005f, 0.004f},                      // step below 0.01: unchanged
        {3.3f, -2.0f, 3.3f},      {7.0f, 2.0f, 8.0f},  // 3.5 -> 4
        {5.0f, 2.0f, 4.0f},                            // 2.5 -> 2
        {2.5f, 1.0f, 2.0f},       {3.5f, 1.0f, 4.0f},  {-2.5f, 1.0f, -2.0f},
        {-3.5f, 1.0f, -4.0f},     {1.26f, 0.5f, 1.5f}, {0.3f, 0.01f, 0.3f},
    };
    for (const Case& c : cases) {
        // Thirty steps of 0.01f need not land exactly on 0.3f, hence the tolerance.
        EXPECT_NEAR(Util::Snap(c.pos, c.step), c.expected, 1e-6f) << "pos=" << c.pos << " step=" << c.step;
    }
    EXPECT_FLOAT_EQ(Util::Snap(2.5f), 2.0f);
    EXPECT_FLOAT_EQ(Util::Snap(2.6f), 3.0f);
}

TEST(UtilSnap, VectorsSnapEachComponent) {
    EXPECT_EQ(Util::Snap(Vector3(7.0f, 5.0f, 1.2f), 2.0f), Vector3(8.0f, 4.0f, 2.0f));
    EXPECT_EQ(Util::Snap(Vector2(7.0f, -5.0f), 2.0f), Vector2(8.0f, -4.0f));
    // Per-axis steps; the 0.005 step leaves z alone.
    EXPECT_EQ(Util::Snap(Vector3(7.0f, 7.4f, 7.3f), Vector3(2.0f, 1.0f, 0.005f)), Vector3(8.0f, 7.0f, 7.3f));
}

TEST(UtilEase, CubicAndQuadStartAtBAndReachBPlusC) {
    struct Case {
        float t, b, c, d, cubic, quad;
    };
    // With u = t / d, the last row has u = 1.5 and gives -4 * 3.375 - 1 = -14.5 for the cubic, so
    // t is not held to d.
    const Case cases[] = {
        {0.0f, 2.0f, 8.0f, 2.0f, 2.0f, 2.0f},
        {1.0f, 2.0f, 8.0f, 2.0f, 3.0f, 4.0f},  // u = 0.5: 8/8 + 2 and 8/4 + 2
        {2.0f, 2.0f, 8.0f, 2.0f, 10.0f, 10.0f},
        {3.0f, 0.0f, 1.0f, 3.0f, 1.0f, 1.0f},
        {1.5f, -1.0f, -4.0f, 1.0f, -14.5f, -10.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Util::CubicEaseIn(c.t, c.b, c.c, c.d), c.cubic) << "t=" << c.t;
        EXPECT_FLOAT_EQ(Util::QuadEaseIn(c.t, c.b, c.c, c.d), c.quad) << "t=" << c.t;
    }
}

TEST(UtilRemap, ClampsToTheDestinationAndTreatsAnEmptySourceAsItsStart) {
    struct Case {
        float value, srcMin, srcMax, dstMin, dstMax, expected;
    };
    // The fraction of the source range is held to 0..1 before it is placed in the destination.
    // Either range may run backwards: 2 in 10..0 is -8 / -10 = 0.8, giving 80.
    const Case cases[] = {
        {5.0f, 0.0f, 10.0f, 0.0f, 100.0f, 50.0f}, {15.0f, 0.0f, 10.0f, 0.0f, 100.0f, 100.0f},
        {-5.0f, 0.0f, 10.0f, 0.0f, 100.0f, 0.0f}, {5.0f, 3.0f, 3.0f, 0.0f, 100.0f, 0.0f},
        {2.5f, 0.0f, 10.0f, 100.0f, 0.0f, 75.0f}, {2.0f, 10.0f, 0.0f, 0.0f, 100.0f, 80.0f},
        {0.5f, 0.0f, 1.0f, -1.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Util::Remap(c.value, c.srcMin, c.srcMax, c.dstMin, c.dstMax), c.expected)
            << "value=" << c.value;
    }
}
