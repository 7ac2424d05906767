/*
 * Covers the free-standing vector helpers: replacing components, converting between two and three
 * dimensions, scaling to a length, random vectors, enclosing boxes, the longest axis and the NaN
 * check. Exact comparison is used where components are copied or chosen, and a float tolerance
 * where a division or scaling is involved. The random test seeds the shared engine::Random
 * generator twice, so it relies on nothing drawn before it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/services/random.h"
#include "util/vector_extensions.h"

using engine::Bounds;
using engine::Vector2;
using engine::Vector3;

TEST(VectorExtensions, ComponentReplacementTouchesOnlyThatComponent) {
    const Vector3 v(1, 2, 3);
    EXPECT_EQ(VectorExtensions::WithX(v, 9), Vector3(9, 2, 3));
    EXPECT_EQ(VectorExtensions::WithY(v, 9), Vector3(1, 9, 3));
    EXPECT_EQ(VectorExtensions::WithZ(v, 9), Vector3(1, 2, 9));
    EXPECT_EQ(VectorExtensions::WithX(Vector2(1, 2), 9), Vector2(9, 2));
    EXPECT_EQ(VectorExtensions::WithY(Vector2(1, 2), 9), Vector2(1, 9));

    EXPECT_EQ(VectorExtensions::Change(v), v);
    // An explicit 0 is a replacement like any other; only an absent value keeps the old component.
    EXPECT_EQ(VectorExtensions::Change(v, std::nullopt, 0.0f), Vector3(1, 0, 3));
    EXPECT_EQ(VectorExtensions::Change(v, 7.0f, std::nullopt, 8.0f), Vector3(7, 2, 8));

    EXPECT_EQ(VectorExtensions::ToVector3(Vector2(4, 5)), Vector3(4, 5, 0));
    EXPECT_EQ(VectorExtensions::ToVector2(Vector3(4, 5, 6)), Vector2(4, 5));
}

TEST(VectorExtensions, NormalizeMagnitudeReportsTheLengthAndDoesNotGuardZero) {
    // Starts at a value no length can have, so the check for 5 proves that the out parameter was
    // written.
    float mag = -1.0f;
    const Vector3 unit = VectorExtensions::NormalizeMagnitude(Vector3(3, 4, 0), mag);
    EXPECT_FLOAT_EQ(mag, 5.0f);
    EXPECT_FLOAT_EQ(unit.x, 0.6f);
    EXPECT_FLOAT_EQ(unit.y, 0.8f);

    // Even a tiny vector keeps its direction; only zero gives non-numbers.
    const Vector3 tiny = VectorExtensions::NormalizeMagnitude(Vector3(0, 1e-6f, 0), mag);
    EXPECT_NEAR(tiny.y, 1.0f, 1e-5f);

    // The length is 0, so the division is 0 / 0 in each component. Callers that may pass zero must
    // test for it themselves.
    const Vector3 zero = VectorExtensions::NormalizeMagnitude(Vector3(0, 0, 0), mag);
    EXPECT_EQ(mag, 0.0f);
    EXPECT_TRUE(VectorExtensions::HasNaNComponent(zero));
}

TEST(VectorExtensions, WithMagnitudeUsesTheGuardedNormalisation) {
    const Vector3 scaled = VectorExtensions::WithMagnitude(Vector3(0, 3, 4), 10.0f);
    EXPECT_FLOAT_EQ(scaled.y, 6.0f);
    EXPECT_FLOAT_EQ(scaled.z, 8.0f);
    // Unlike NormalizeMagnitude, a vector this short collapses to zero instead of being stretched
    // to length 10.
    EXPECT_EQ(VectorExtensions::WithMagnitude(Vector3(1e-6f, 0, 0), 10.0f), Vector3(0, 0, 0));
    EXPECT_EQ(VectorExtensions::WithMagnitude(Vector3(0, 0, 0), 10.0f), Vector3(0, 0, 0));
}

TEST(VectorExtensions, RandomRangeDrawsXThenYThenZ) {
    // Separate statements fix the order of the reference draws; C++ leaves the order of evaluation
    // between function arguments open.
    engine::Random::InitState(77);
    const float x = engine::Random::Range(1.0f, 2.0f);
    const float y = engine::Random::Range(-5.0f, -4.0f);
    const float z = engine::Random::Range(10.0f, 20.0f);

    engine::Random::InitState(77);
    // The three lower limits come first, then the three upper ones, both in x, y, z order.
    const Vector3 v = VectorExtensions::RandomRange(1.0f, -5.0f, 10.0f, 2.0f, -4.0f, 20.0f);
    EXPECT_EQ(v, Vector3(x, y, z));
}

TEST(VectorExtensions, EnclosingBoundsGrowFromTheFirstPoint) {
    EXPECT_EQ(VectorExtensions::GetEnclosingBounds({}), Bounds(Vector3(0, 0, 0), Vector3(0, 0, 0)));

    const std::vector<Vector3> one = {{5, 6, 7}};
    EXPECT_EQ(VectorExtensions::GetEnclosingBounds(one), Bounds(Vector3(5, 6, 7), Vector3(0, 0, 0)));

    // The origin is not part of the box unless a point puts it there.
    const std::vector<Vector3> several = {{2, 2, 2}, {4, 3, 2}, {3, 6, 1}};
    // Each axis is taken separately: the minimum (2, 2, 1) mixes the first and third points and is
    // not itself in the list.
    const Bounds box = VectorExtensions::GetEnclosingBounds(several);
    EXPECT_EQ(box.min(), Vector3(2, 2, 1));
    EXPECT_EQ(box.max(), Vector3(4, 6, 2));
}

TEST(VectorExtensions, LongestDimensionGivesTiesToTheLaterAxis) {
    struct Case {
        Vector3 vec, expected;
    };
    // x or y wins only by being strictly greater than both others; otherwise z is kept, even when
    // it is the smallest, as in (5, 5, 1). The winner keeps its signed value and the other two
    // become 0.
    const Case cases[] = {
        {{5, 1, 1}, {5, 0, 0}}, {{1, 5, 1}, {0, 5, 0}},
        {{1, 1, 5}, {0, 0, 5}}, {{5, 5, 1}, {0, 0, 1}},  // x and y tie: neither beats both, so z
        {{2, 2, 2}, {0, 0, 2}}, {{5, 1, 5}, {0, 0, 5}},
        {{1, 5, 5}, {0, 0, 5}}, {{-1, -5, -3}, {-1, 0, 0}},  // largest, not longest in absolute terms
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VectorExtensions::GetLongestDimension(c.vec), c.expected)
            << "(" << c.vec.x << ", " << c.vec.y << ", " << c.vec.z << ")";
    }
}

TEST(VectorExtensions, NaNCheckLooksAtEveryComponent) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(VectorExtensions::HasNaNComponent(Vector3(0, 0, 0)));
    // Infinities are not NaN, even with both signs present, so a check that summed the components
    // would fail here.
    EXPECT_FALSE(VectorExtensions::HasNaNComponent(Vector3(inf, -inf, 0)));
    EXPECT_TRUE(VectorExtensions::HasNaNComponent(Vector3(nan, 0, 0)));
    EXPECT_TRUE(VectorExtensions::HasNaNComponent(Vector3(0, nan, 0)));
    EXPECT_TRUE(VectorExtensions::HasNaNComponent(Vector3(0, 0, nan)));
}
