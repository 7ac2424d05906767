/*
 * Checks the static Random generator in two ways: exact sequences, which must repeat for a seed or
 * a saved state, and statistics over many draws for range, evenness and spread. All calls share
 * one hidden state, so a test whose result depends on the numbers drawn seeds it first. Any
 * additional draw in between would shift the values that follow.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "engine/services/log.h"
#include "engine/services/random.h"

namespace {

using namespace engine;

// Mixes the kinds of draw so that a comparison covers them all: five floats a round, so Draws(200)
// compares 1000 values. The integers stay below 1000 and convert to float exactly.
std::vector<float> Draws(int p_count) {
    std::vector<float> out;
    for (int i = 0; i < p_count; ++i) {
        out.push_back(static_cast<float>(Random::Range(0, 1000)));
        out.push_back(Random::Range(-1.0f, 1.0f));
        out.push_back(Random::value());
        const Vector2 p = Random::insideUnitCircle();
        out.push_back(p.x);
        out.push_back(p.y);
    }
    return out;
}

TEST(Random, ASeedGivesTheSameSequenceEveryTime) {
    Random::InitState(1234);
    const std::vector<float> first = Draws(200);
    Random::InitState(1234);
    EXPECT_EQ(Draws(200), first);
    Random::InitState(1235);
    EXPECT_NE(Draws(200), first);
}

// Pinned values: a platform or library that draws differently breaks replays of recorded runs.
TEST(Random, SequenceForASeedIsFixed) {
    Random::InitState(42);
    // A braced list is evaluated from left to right, so the order of these draws is fixed, as it
    // would not be for function arguments.
    const int ints[] = {Random::Range(0, 100), Random::Range(0, 100), Random::Range(-50, 50)};
    const float unit = Random::value();
    const float ranged = Random::Range(2.0f, 4.0f);
    const Vector2 disc = Random::insideUnitCircle();

    EXPECT_EQ(ints[0], 41);
    EXPECT_EQ(ints[1], 96);
    EXPECT_EQ(ints[2], -50);
    // Hexadecimal literals give the float exactly, so these compare without a tolerance.
    EXPECT_EQ(unit, 0x1.143e3ep-1f);
    EXPECT_EQ(ranged, 0x1.a66be4p+1f);
    EXPECT_EQ(disc.x, 0x1.8449p-3f);
    EXPECT_EQ(disc.y, 0x1.7a1098p-2f);
}

TEST(Random, SavedStateReplaysFromThatPoint) {
    Random::InitState(7);
    Draws(10);
    const RandomState saved = Random::GetState();
    const std::vector<float> after = Draws(50);
    Random::SetState(saved);
    EXPECT_EQ(Draws(50), after);

    LogCapture capture;
    // A default-constructed state is not taken as it stands: a warning is logged and the generator
    // ends up holding a different one.
    Random::SetState(RandomState{});
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
    EXPECT_NE(Random::GetState(), RandomState{});
}

TEST(RandomIntRange, StaysBelowTheUpperBoundAndReachesEveryValueEvenly) {
    struct Case {
        int min, max;
    };
    const Case cases[] = {{0, 1}, {0, 2}, {0, 6}, {-3, 3}, {10, 13}};
    Random::InitState(99);
    for (const Case& c : cases) {
        const int span = c.max - c.min;
        std::vector<int> counts(static_cast<std::size_t>(span), 0);
        // Scaled by the width so that the expected count is 6000 per value: {-3, 3} has six
        // values, -3 to 2, and gets 36000 draws.
        const int draws = 6000 * span;
        for (int i = 0; i < draws; ++i) {
            const int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            ++counts[static_cast<std::size_t>(v - c.min)];
        }
        for (int n : counts) {
            // The standard deviation of a count is below sqrt(6000), about 77, so 400 leaves more
            // than five of them.
            EXPECT_NEAR(n, 6000, 400) << "Range(" << c.min << ", " << c.max << ")";
        }
    }
}

TEST(RandomIntRange, EmptyOrReversedRangeGivesTheMinimum) {
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(7, 3), 7);
    EXPECT_EQ(Random::Range(INT_MAX, INT_MIN), INT_MAX);
}

TEST(RandomIntRange, WholeIntRangeDoesNotOverflow) {
    Random::InitState(5);
    bool negative = false, positive = false;
    for (int i = 0; i < 1000; ++i) {
        // The width, 2^32 - 1, doesn't fit in an int; a signed subtraction would overflow here.
        const int v = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(RandomFloatRange, IncludesBothBoundsInEitherOrder) {
    struct Case {
        float a, b;
    };
    // Includes a reversed pair, a very narrow range and one of zero width, which must give 3 every
    // time.
    const Case cases[] = {{0, 1}, {-2.5f, 2.5f}, {5, -5}, {100, 100.001f}, {3, 3}};
    Random::InitState(11);
    for (const Case& c : cases) {
        const float lo = std::fmin(c.a, c.b), hi = std::fmax(c.a, c.b);
        // Each starts at the opposite bound so that the first draw replaces it.
        float seenLo = hi, seenHi = lo;
        for (int i = 0; i < 20000; ++i) {
            const float v = Random::Range(c.a, c.b);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            seenLo = std::fmin(seenLo, v);
            seenHi = std::fmax(seenHi, v);
        }
        // Spread over the whole range, not stuck at one end.
        EXPECT_LE(seenLo, lo + (hi - lo) * 0.01f);
        EXPECT_GE(seenHi, hi - (hi - lo) * 0.01f);
    }
}

TEST(RandomValue, CoversZeroToOneWithMeanOneHalf) {
    Random::InitState(3);
    double sum = 0;
    const int draws = 100000;
    for (int i = 0; i < draws; ++i) {
        const float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
    }
    // The mean of 100000 uniform draws has a standard deviation near 0.0009, so 0.01 is generous.
    EXPECT_NEAR(sum / draws, 0.5, 0.01);
}

TEST(RandomInsideUnitCircle, IsUniformOverTheDisc) {
    Random::InitState(17);
    const int draws = 100000;
    int inner = 0;  // radius below 0.5: a quarter of the area
    int quadrant[4] = {};
    for (int i = 0; i < draws; ++i) {
        const Vector2 p = Random::insideUnitCircle();
        ASSERT_LE(p.sqrMagnitude(), 1.0f);
        // Compares squares, 0.25 being 0.5 squared. Drawing the radius itself evenly would put
        // half of the points in here, not a quarter.
        inner += p.sqrMagnitude() < 0.25f;
        // Negative x adds 2 and negative y adds 1, so (-0.3, 0.4) counts in quadrant 2.
        ++quadrant[(p.x < 0) * 2 + (p.y < 0)];
    }
    EXPECT_NEAR(inner / static_cast<double>(draws), 0.25, 0.01);
    for (int n : quadrant) {
        EXPECT_NEAR(n / static_cast<double>(draws), 0.25, 0.01);
    }
}

}  // namespace
