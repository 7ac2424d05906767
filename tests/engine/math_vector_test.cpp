/*
 * Checks the engine's vector arithmetic against values worked out by hand. Tables of cases cover
 * the limits of normalizing and of measuring angles, and the other tests use small vectors whose
 * answers are whole or simple numbers. Exact equality is asked for where a result should be an
 * input returned unchanged or plain small-number arithmetic; elsewhere a tolerance absorbs
 * rounding.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math_test_helpers.h"

namespace {

using namespace engine;
using math_test::Near;

TEST(MathVector, NormalizingATinyVectorGivesZeroAndOthersGiveUnitLength) {
    struct Case {
        Vector3 v;
        Vector3 expected;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{1e-6f, 0, 0}, {0, 0, 0}},
        {{0, 0.00001f, 0}, {0, 0, 0}},  // the guard is inclusive
        {{0, 0, 0.00002f}, {0, 0, 1}},
        {{3, 0, -4}, {0.6f, 0, -0.8f}},
        {{-1e20f, 0, 0}, {-1, 0, 0}},  // squares overflow float
        {{1e30f, 1e30f, 0}, {0.70710678f, 0.70710678f, 0}},
        {{std::nanf(""), 1, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(c.v.normalized(), c.expected)) << "normalizing " << c.v;
        Vector3 inPlace = c.v;
        // The in-place and the returning form must agree to the last bit, not just within a
        // tolerance.
        inPlace.Normalize();
        EXPECT_EQ(inPlace, c.v.normalized());
        // Adding z to x lets the same table drive Vector2: {3, 0, -4} becomes (-1, 0). The
        // direction no longer matches c.expected, so only the length is compared. A new case whose
        // x and z cancel, such as {1, 0, -1}, would fold to zero and break this check.
        const Vector2 flat(c.v.x + c.v.z, c.v.y);
        EXPECT_NEAR(flat.normalized().magnitude(), c.expected == Vector3() ? 0.0f : 1.0f, 1e-6f)
            << "normalizing " << flat;
    }
}

TEST(MathVector, CrossFollowsTheLeftHandedAxes) {
    EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
    EXPECT_EQ(Vector3::Cross(Vector3::Forward(), Vector3::Right()), Vector3::Up());
    EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
}

TEST(MathVector, AngleIsAccurateFromTinyToStraight) {
    struct Case {
        Vector3 a, b;
        float expected;
    };
    // 0.01 degrees is 1.745329e-4 radians, whose cosine is about 1 - 1.5e-8 and rounds to 1 in
    // float. A zero vector has no direction, and its angle is expected to be 0 rather than NaN.
    const Case cases[] = {
        {Vector3::Right(), Vector3::Up(), 90},
        {Vector3::Right(), Vector3::Left(), 180},
        {Vector3::Forward(), Vector3::Forward() * 5, 0},
        {{1, 0, 0}, {1, 1, 0}, 45},
        {{1, 0, 0}, {1, 1.745329e-4f, 0}, 0.01f},  // acos(dot) would read 0 here
        {Vector3::Zero(), Vector3::Up(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Vector3::Angle(c.a, c.b), c.expected, 1e-4f) << c.a << " to " << c.b;
    }
    // Forward cross Right is Up, the same way as the axis, so this turn is positive; turning to
    // Left is its mirror image.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Left(), Vector3::Up()), -90, 1e-4f);
}

TEST(MathVector, ProjectionsSplitAVectorAndIgnoreAZeroNormal) {
    const Vector3 v(3, 4, 5);
    const Vector3 n(0, 2, 0);  // not unit on purpose
    // v·n is 8 and n·n is 4, so the projection is 2n = (0, 4, 0). Leaving out the division by n·n
    // would give (0, 16, 0).
    EXPECT_TRUE(Near(Vector3::Project(v, n), {0, 4, 0}));
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane(v, n), {3, 0, 5}));
    EXPECT_EQ(Vector3::Project(v, Vector3::Zero()), Vector3::Zero());
    EXPECT_EQ(Vector3::ProjectOnPlane(v, Vector3::Zero()), v);
    EXPECT_TRUE(Near(Vector3::Reflect({1, -1, 0}, Vector3::Up()), {1, 1, 0}));
}

TEST(MathVector, MoveTowardsAndClampMagnitudeNeverOvershoot) {
    const Vector3 from(0, 0, 0), to(0, 0, 10);
    EXPECT_TRUE(Near(Vector3::MoveTowards(from, to, 4), {0, 0, 4}));
    // A step longer than the 10 units left must land on the target itself, and a start already
    // there must stay put.
    EXPECT_EQ(Vector3::MoveTowards(from, to, 11), to);
    EXPECT_EQ(Vector3::MoveTowards(to, to, 1), to);
    // The distance is 5, so a step of 2.5 goes halfway; the step of exactly 5 below must arrive.
    EXPECT_TRUE(Near(Vector2::MoveTowards({0, 0}, {3, 4}, 2.5f), {1.5f, 2}));
    EXPECT_EQ(Vector2::MoveTowards({0, 0}, {3, 4}, 5), Vector2(3, 4));
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 6, 8}, 5), {0, 3, 4}));
    EXPECT_EQ(Vector3::ClampMagnitude({0, 0.3f, 0.4f}, 5), Vector3(0, 0.3f, 0.4f));
}

TEST(MathVector, LerpClampsTAndOperatorsAreComponentWise) {
    const Vector3 a(1, 2, 3), b(3, 6, 9);
    EXPECT_EQ(Vector3::Lerp(a, b, 2), b);
    EXPECT_EQ(Vector3::Lerp(a, b, -1), a);
    // a + (b - a) * 2 is (1 + 4, 2 + 8, 3 + 12), whereas the clamped form above stops at b.
    EXPECT_EQ(Vector3::LerpUnclamped(a, b, 2), Vector3(5, 10, 15));
    EXPECT_EQ(Vector3::Scale(a, b), Vector3(3, 12, 27));
    EXPECT_EQ(2 * a - a / 1 + -a, Vector3());
    EXPECT_EQ(Vector3::Min(a, {0, 5, 3}), Vector3(0, 2, 3));
    EXPECT_EQ(Vector3::Max(a, {0, 5, 3}), Vector3(1, 5, 3));
    Vector3 c = a;
    c[2] = 7;
    EXPECT_EQ(c[0] + c[1] + c[2], 10);
    EXPECT_EQ(ToVector2(ToVector3(Vector2(1, 2), 3)), Vector2(1, 2));
}

}  // namespace

// The value types are usable in constant expressions (tables of constants in game code).
static_assert(engine::Vector3::Cross(engine::Vector3::Up(), engine::Vector3::Forward()) == engine::Vector3::Right());
static_assert(engine::Vector2(1, 2) * 2.0f == engine::Vector2(2, 4));
static_assert(engine::Mathf::Clamp01(3.0f) == 1.0f);
static_assert(engine::Matrix4x4::Identity().m[15] == 1.0f);
