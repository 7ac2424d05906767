/*
 * Pins down the scalar float helpers where they are easiest to get wrong: halves, empty or
 * reversed ranges, overshoot, wrap-around and NaN. Each test stands alone and passes literal
 * inputs, with no fixture or shared state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/mathf.h"

namespace {

using namespace engine;

TEST(Mathf, RoundToIntSendsHalvesToEven) {
    struct Case {
        float v;
        int expected;
    };
    // Ties go to the even neighbour, so 1.5 and 2.5 both give 2. The last two rows defeat adding
    // 0.5 and flooring in float: 0.49999997 + 0.5 rounds up to 1, and near 1e7 floats are whole
    // numbers, so the added half can shift the result.
    const Case cases[] = {
        {0.5f, 0},   {1.5f, 2}, {2.5f, 2}, {3.5f, 4},   {-0.5f, 0},       {-1.5f, -2},
        {-2.5f, -2}, {2.4f, 2}, {2.6f, 3}, {-2.6f, -3}, {0.49999997f, 0}, {1e7f + 1.0f, 10000001},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.v), c.expected) << "RoundToInt(" << c.v << ")";
    }
    // Floor goes towards minus infinity; a plain cast to int would give 0 here.
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::FloorToInt(2.999f), 2);
}

TEST(Mathf, InverseLerpIsZeroForAnEmptyRangeAndClampedOtherwise) {
    struct Case {
        float a, b, v, expected;
    };
    // Equal ends would divide by zero, so the answer is 0 even for v = 10. A reversed range still
    // works: (2.5 - 10) / (0 - 10) = 0.75.
    const Case cases[] = {
        {3, 3, 3, 0},   {3, 3, 10, 0},  {0, 10, 5, 0.5f},
        {0, 10, -5, 0}, {0, 10, 15, 1}, {10, 0, 2.5f, 0.75f},  // reversed range
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Mathf::InverseLerp(c.a, c.b, c.v), c.expected)
            << "InverseLerp(" << c.a << ", " << c.b << ", " << c.v << ")";
    }
}

TEST(Mathf, LerpClampsTButLerpUnclampedExtrapolates) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 1.5f), 4);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, -1), 2);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5);
    // The smooth curve meets the straight line at its midpoint, hence 3, and t = 7 is clamped to
    // 1.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(2, 4, 0.5f), 3);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(2, 4, 7), 4);
}

TEST(Mathf, MoveTowardsStopsExactlyOnTheTarget) {
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 3), -3);
    // Only 1 is left and the step is 3, so the target itself comes back and callers can compare
    // with ==.
    EXPECT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
    EXPECT_EQ(Mathf::MoveTowards(10, 10, 3), 10);
}

TEST(Mathf, RepeatAndDeltaAngleWrapRoundTheCircle) {
    struct RepeatCase {
        float t, length, expected;
    };
    // Negative input wraps upwards instead of keeping its sign as fmod would: -10 becomes 350. A
    // length of 0 gives 0.
    const RepeatCase repeats[] = {
        {370, 360, 10}, {-10, 360, 350}, {720, 360, 0}, {-0.5f, 2, 1.5f}, {5, 0, 0},
    };
    for (const RepeatCase& c : repeats) {
        EXPECT_FLOAT_EQ(Mathf::Repeat(c.t, c.length), c.expected) << "Repeat(" << c.t << ", " << c.length << ")";
    }
    struct DeltaCase {
        float a, b, expected;
    };
    // The result is the shortest signed turn: 10 - 350 = -340 wraps to 20. A half turn is reported
    // as +180, also for 540.
    const DeltaCase deltas[] = {
        {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, 540, 180}, {-720, 90, 90}, {45, 45, 0},
    };
    for (const DeltaCase& c : deltas) {
        EXPECT_FLOAT_EQ(Mathf::DeltaAngle(c.a, c.b), c.expected) << "DeltaAngle(" << c.a << ", " << c.b << ")";
    }
}

TEST(Mathf, ApproximatelyIsRelativeWithAFloorNearZero) {
    // The tolerance grows with the values: 0.5 passes at a million while 0.001 fails at 1. Next to
    // zero a purely relative tolerance would shrink away, so a fixed floor lets 1e-7 through but
    // not 1e-4.
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 1e-7f));
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-4f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, std::numeric_limits<float>::quiet_NaN()));
}

TEST(Mathf, SignTreatsZeroAsPositiveAndClampHandlesBothTypes) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.001f), -1.0f);
    EXPECT_EQ(Mathf::Clamp(7, 0, 5), 5);
    EXPECT_EQ(Mathf::Clamp(-1.5f, -1.0f, 1.0f), -1.0f);
    EXPECT_EQ(Mathf::Clamp01(0.25f), 0.25f);
}

}  // namespace
