/*
 * Checks rotations mainly through what they do to vectors and through the angles between them,
 * since q and -q describe the same turn and raw components can differ. Angles are in degrees, and
 * in a product the right-hand rotation acts first. Known single-axis turns fix the sign
 * convention, and the Euler, look and from-to tests rely on the same one. EXPECT_EQ on quaternions
 * is kept for the identity fallbacks and for RotateTowards, which has to land on its target rather
 * than close to it.
 */
#include <gtest/gtest.h>

#include "math_test_helpers.h"

namespace {

using namespace engine;
using math_test::IsUnit;
using math_test::Near;
using math_test::SameRotation;

TEST(MathQuaternion, RotatingAVectorMatchesKnownAngleAxisTurns) {
    struct Case {
        float degrees;
        Vector3 axis;
        Vector3 v;
        Vector3 expected;
    };
    // These rows fix the handedness: a positive yaw takes forward to right and a positive pitch
    // takes forward down. A turn of 120 degrees about (1, 1, 1) cycles the axes, so right becomes
    // up.
    const Case cases[] = {
        {90, Vector3::Up(), Vector3::Forward(), Vector3::Right()},    // yaw right
        {90, Vector3::Right(), Vector3::Forward(), Vector3::Down()},  // pitch down
        {90, Vector3::Forward(), Vector3::Right(), Vector3::Up()},
        {-90, Vector3::Up(), Vector3::Forward(), Vector3::Left()},
        {180, Vector3::Up(), Vector3::Right(), Vector3::Left()},
        {120, {1, 1, 1}, Vector3::Right(), Vector3::Up()},  // axis need not be unit
        {360, {0, 3, 4}, {1, 2, 3}, {1, 2, 3}},
        {45, Vector3::Zero(), {1, 2, 3}, {1, 2, 3}},  // no axis: identity
    };
    for (const Case& c : cases) {
        const Quaternion q = Quaternion::AngleAxis(c.degrees, c.axis);
        EXPECT_TRUE(IsUnit(q));
        EXPECT_TRUE(Near(q * c.v, c.expected)) << c.degrees << " about " << c.axis;
        // The matrix built from q has to agree with q itself, or objects would turn differently
        // depending on which form is used.
        EXPECT_TRUE(Near(Matrix4x4::Rotate(q).MultiplyVector(c.v), c.expected));
    }
}

TEST(MathQuaternion, EulerAppliesRollThenPitchThenYaw) {
    EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right()));
    EXPECT_TRUE(Near(Quaternion::Euler(-90, 0, 0) * Vector3::Forward(), Vector3::Up()));
    // Roll first takes up to left, then yaw takes left to forward; any other order differs.
    EXPECT_TRUE(Near(Quaternion::Euler(0, 90, 90) * Vector3::Up(), Vector3::Forward()));
    const Vector3 e(30, -50, 70);
    // Roll stands rightmost because the right-hand factor acts first. Note that e.y is yaw, e.x
    // pitch and e.z roll.
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e), Quaternion::AngleAxis(e.y, Vector3::Up()) *
                                                       Quaternion::AngleAxis(e.x, Vector3::Right()) *
                                                       Quaternion::AngleAxis(e.z, Vector3::Forward())));
}

TEST(MathQuaternion, EulerAnglesRoundTripIncludingGimbalLock) {
    const Vector3 cases[] = {
        {0, 0, 0},      {10, 20, 30},  {-10, -20, -30}, {45, 180, 270},  {89.9f, 10, 20},
        {90, 30, 0},    {-90, 30, 0},  {90, 30, 40},    {-90, 200, 15},  {270, 0, 0},
        {0, 359.5f, 0}, {120, 40, 10}, {-89.99f, 5, 5}, {0, 0, -0.001f},
    };
    // At +-90 pitch, yaw and roll turn about the same line, so many triples mean one rotation:
    // (90, 30, 40) is the same turn as (90, -10, 0). The loop therefore compares rotations, not
    // the angles that went in.
    for (const Vector3& e : cases) {
        const Quaternion q = Quaternion::Euler(e);
        const Vector3 back = q.eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f) << e;
            // The upper limit is exclusive. Adding 360 to a tiny negative angle can round to
            // exactly 360 in float, so wrapping needs care there.
            EXPECT_LT(back[i], 360.0f) << e;
        }
        EXPECT_TRUE(SameRotation(Quaternion::Euler(back), q, 0.05f)) << e << " came back as " << back;
    }
    // Away from +-90 pitch the angles themselves come back, wrapped into 0..360.
    const Vector3 plain(-10, -20, -30);
    const Vector3 back = Quaternion::Euler(plain).eulerAngles();
    EXPECT_TRUE(Near(back, {350, 340, 330}, 1e-3f)) << back;
}

TEST(MathQuaternion, LookRotationPointsForwardAlongAxesAndDiagonals) {
    struct Case {
        Vector3 forward;
        Vector3 up;
    };
    // The list includes forwards parallel or almost parallel to up, a zero up and inputs that
    // aren't unit length. All of them must still give a unit rotation with the exact forward
    // direction.
    const Case cases[] = {
        {Vector3::Forward(), Vector3::Up()},
        {Vector3::Back(), Vector3::Up()},
        {Vector3::Right(), Vector3::Up()},
        {Vector3::Left(), Vector3::Up()},
        {Vector3::Up(), Vector3::Up()},
        {Vector3::Down(), Vector3::Up()},  // parallel to up
        {{1, 1, 1}, Vector3::Up()},
        {{-1, 2, -3}, Vector3::Up()},
        {{0, -5, 5}, Vector3::Up()},
        {{1, 0, 1}, Vector3::Right()},
        {{0, 1, 1e-7f}, Vector3::Up()},
        {{2, 3, 4}, Vector3::Zero()},
        {{1, 1, 0}, {0, 0, -1}},
        {{3, 0, 0}, {0, 10, 0}},
    };
    for (const Case& c : cases) {
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_TRUE(IsUnit(q)) << c.forward;
        EXPECT_TRUE(Near(q.forward(), c.forward.normalized())) << "forward " << c.forward << " up " << c.up;
        EXPECT_NEAR(Vector3::Dot(q.up(), q.forward()), 0.0f, 1e-5f);
        EXPECT_NEAR(Vector3::Dot(q.right(), q.forward()), 0.0f, 1e-5f);
        // When up is usable, the rotated up leans towards it and right is level with it.
        if (Vector3::Cross(c.up, c.forward).magnitude() > 1e-3f) {
            // Up is a hint that gets tilted until it is square to forward, so it is only asked to
            // lean the right way, not to match.
            EXPECT_GT(Vector3::Dot(q.up(), c.up), 0.0f) << c.forward;
            EXPECT_NEAR(Vector3::Dot(q.right(), c.up), 0.0f, 1e-5f) << c.forward;
        }
    }
    // A zero forward names no direction, so the result is identity.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Right()), Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation({0, -1, 1}), Quaternion::Euler(45, 0, 0)));
}

TEST(MathQuaternion, FromToRotationTakesOneDirectionOntoAnother) {
    struct Case {
        Vector3 from, to;
    };
    // Opposite directions have a zero cross product and so no single axis; any perpendicular one
    // will do, which is why the checks below don't name an axis. Length doesn't matter, as the Up
    // * 4 row shows.
    const Case cases[] = {
        {Vector3::Forward(), Vector3::Right()}, {{1, 2, 3}, {-3, 0.5f, 2}},       {Vector3::Up(), Vector3::Up() * 4},
        {Vector3::Right(), Vector3::Left()},    {Vector3::Up(), Vector3::Down()}, {{1, 1, 0}, {-1, -1, 0}},
    };
    for (const Case& c : cases) {
        const Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_TRUE(IsUnit(q));
        EXPECT_TRUE(Near(q * c.from.normalized(), c.to.normalized())) << c.from << " to " << c.to;
        // The turn must be no larger than the angle between the two directions, which rules out
        // extra twist about the target.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), q), Vector3::Angle(c.from, c.to), 1e-3f);
    }
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::Zero(), Vector3::Up()), Quaternion::Identity());
}

TEST(MathQuaternion, RotateTowardsStepsByTheCapAndLandsExactlyOnTarget) {
    const Quaternion targets[] = {
        Quaternion::Euler(0, 90, 0),
        Quaternion::Euler(30, -60, 15),
        Quaternion::AngleAxis(180, Vector3::Up()),
        Quaternion::AngleAxis(-170, {1, 2, 3}),
    };
    const Quaternion start = Quaternion::Euler(5, 5, 5);
    const float cap = 7.0f;
    for (const Quaternion& target : targets) {
        const float total = Quaternion::Angle(start, target);
        Quaternion q = start;
        int steps = 0;
        // The step limit keeps a RotateTowards that never arrives from hanging the test. At 7
        // degrees a step, even 180 degrees needs only 26.
        while (q != target && steps < 100) {
            const Quaternion next = Quaternion::RotateTowards(q, target, cap);
            EXPECT_LE(Quaternion::Angle(q, next), cap + 1e-3f);
            EXPECT_LE(Quaternion::Angle(next, target), Quaternion::Angle(q, target) + 1e-4f);  // never goes past
            q = next;
            ++steps;
            if (q != target) {
                // Steps follow one arc, so the angles from the start add up: 21 degrees after
                // three steps. The tolerance grows with the count because rounding accumulates,
                // and the final step is left out as it may be shorter than the cap.
                EXPECT_NEAR(Quaternion::Angle(start, q), steps * cap, 2e-3f * steps) << target;
            }
        }
        EXPECT_EQ(q, target);
        // A gap of 90 degrees would take 13 steps, as 90 / 7 is about 12.86. Taking off 1e-4 keeps
        // rounding noise from adding a step when the gap is a whole multiple of the cap.
        EXPECT_EQ(steps, static_cast<int>(std::ceil(total / cap - 1e-4f))) << target;
    }
}

TEST(MathQuaternion, RotateTowardsWithACapAroundTheRemainingAngleNeverOvershoots) {
    const Quaternion from = Quaternion::Euler(0, 10, 0);
    const Quaternion to = Quaternion::Euler(0, 50, 0);  // 40 degrees away
    struct Case {
        float cap;
        float leftToGo;
    };
    // A cap at or beyond the 40 degree gap returns the target itself, while a zero or negative cap
    // stays at the start and never turns away from the target.
    const Case cases[] = {{5, 35}, {39.9f, 0.1f}, {40, 0}, {40.5f, 0}, {55, 0}, {1000, 0}, {0, 40}, {-5, 40}};
    for (const Case& c : cases) {
        const Quaternion q = Quaternion::RotateTowards(from, to, c.cap);
        EXPECT_NEAR(Quaternion::Angle(q, to), c.leftToGo, 1e-3f) << "cap " << c.cap;
        EXPECT_NEAR(Quaternion::Angle(from, q), 40 - c.leftToGo, 1e-3f) << "cap " << c.cap;
        if (c.leftToGo == 0) {
            EXPECT_EQ(q, to) << "cap " << c.cap;
        }
    }
}

TEST(MathQuaternion, AngleAndSlerpStayAccurateForSmallTurns) {
    const Quaternion a = Quaternion::Euler(10, 20, 30);
    const Quaternion b = a * Quaternion::AngleAxis(0.01f, Vector3::Up());
    // Taking the arccosine of a float dot product would fail here: the cosine of the 0.005 degree
    // half angle differs from 1 by about 4e-9, which is below float precision.
    EXPECT_NEAR(Quaternion::Angle(a, b), 0.01f, 1e-4f);
    EXPECT_NEAR(Quaternion::Angle(a, {-a.x, -a.y, -a.z, -a.w}), 0.0f, 1e-3f);  // -q is the same turn

    const Quaternion c = a * Quaternion::AngleAxis(100, {0, 1, 1});
    // c lies 100 degrees from a, so a quarter of the way is 25. The next two checks show that t is
    // clamped to 0..1.
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, c, 0.25f)), 25, 1e-3f);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, c, 3), c));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, c, -1), a));
    // The short way round even when the target is stored negated.
    const Quaternion negC{-c.x, -c.y, -c.z, -c.w};
    // Blending towards the negated target without flipping its sign would go the long way, 260
    // degrees, and the midpoint would be 130 degrees away instead of 50.
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, negC, 0.5f)), 50, 1e-3f);
}

TEST(MathQuaternion, InverseUndoesARotationAndNormalizeGuardsZero) {
    const Quaternion q = Quaternion::Euler(33, -71, 12);
    EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::Identity()));
    const Vector3 v(1, -2, 5);
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v));
    // A zero quaternion has no length to divide by, so both Normalize and Inverse fall back to
    // identity.
    EXPECT_EQ(Quaternion::Normalize({0, 0, 0, 0}), Quaternion::Identity());
    EXPECT_EQ(Quaternion::Inverse({0, 0, 0, 0}), Quaternion::Identity());
    EXPECT_TRUE(IsUnit(Quaternion::Normalize({1, 2, 3, 4})));

    float degrees = 0;
    Vector3 axis;
    // The axis goes in with length 2 and comes back as a unit vector.
    Quaternion::AngleAxis(75, {0, 0, 2}).ToAngleAxis(degrees, axis);
    EXPECT_NEAR(degrees, 75, 1e-4f);
    EXPECT_TRUE(Near(axis, Vector3::Forward()));
}

}  // namespace
