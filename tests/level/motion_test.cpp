// Moving obstacles and decor: the razor's sweep on game time, the rise of an affirmation object
// and the billboard's facing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/math/quaternion.h"
#include "engine/render/camera.h"
#include "level/affirmation_movement.h"
#include "level/billboard.h"
#include "level/billboard_system.h"
#include "level/razor_obstacle.h"
#include "level_fixture.h"

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;
using level_test::ExpectNear;

namespace {

// Places razors, rising affirmation objects and billboard signs in the shared level world, steps
// it at a fixed 1/60 second and checks where each one stands or faces afterwards. The constructor
// runs one frame before a test body adds its objects. Razors and risers are configured while
// inactive and then switched on, because activation is when they take the position their movement
// is measured from. Expected razor places come from the world's own clock, so they hold whenever a
// razor was activated. The billboard tests also read the sign and sleeper counts of the
// BillboardSystem.
class MotionTest : public level_test::LevelTest {
protected:
    MotionTest() { Frames(1); }

    // p_min and p_max are offsets from p_at, not world points: at {0, 1, 5} an offset of {-2, 0,
    // 0} puts the min end at {-2, 1, 5}.
    RazorObstacle& MakeRazor(Vector3 p_at, Vector3 p_min, Vector3 p_max, float p_speed = 2.0f) {
        SceneObject& razor = world.CreateObject("Razor");
        razor.SetActive(false);
        razor.SetTag("Razor");
        razor.transform().SetPosition(p_at);
        auto* sweep = razor.AddComponent<RazorObstacle>();
        sweep->MinPos = p_min;
        sweep->MaxPos = p_max;
        sweep->AnimSpeed = p_speed;
        razor.SetActive(true);
        return *sweep;
    }

    // Where along its sweep a razor stands, 0 at the min end and 1 at the max end.
    static float Fraction(const RazorObstacle& p_razor, Vector3 p_minEnd, Vector3 p_maxEnd) {
        const Vector3 span = p_maxEnd - p_minEnd;
        // Projects the position onto the span, so an offset across the path does not count. With
        // ends at x -2 and 2, a razor at x 1 gives 3 * 4 / 16 = 0.75. The ends must differ, or
        // this divides zero by zero.
        return Vector3::Dot(p_razor.transform().position() - p_minEnd, span) / Vector3::Dot(span, span);
    }
};

}  // namespace

using RazorObstacleTest = MotionTest;

TEST_F(RazorObstacleTest, ARazorSweepsEndToEndTwicePerSecondFollowingGameTime) {
    RazorObstacle& razor = MakeRazor({0, 1, 5}, {-2, 0, 0}, {2, 0, 0});
    float lowest = 10.0f;
    float highest = -10.0f;
    for (int frame = 0; frame < 60; ++frame) {
        world.Step(kDt);
        // Speed 2 means two full cycles per second, hence time * 2 * 2 * pi; the sine is then
        // mapped from -1..1 to 0..1 along the sweep.
        const float s = std::sin(world.time() * 2.0f * 2.0f * 3.1415927f) * 0.5f + 0.5f;
        ExpectNear(razor.transform().position(), {-2.0f + 4.0f * s, 1, 5}, 1e-4f);
        lowest = std::min(lowest, razor.transform().position().x);
        highest = std::max(highest, razor.transform().position().x);
    }
    // A cycle takes 30 frames of 12 degrees each, so some frame falls within 6 degrees of each end
    // and misses it by at most 2 * (1 - cos 6°), about 0.011.
    EXPECT_NEAR(lowest, -2.0f, 0.02f);
    EXPECT_NEAR(highest, 2.0f, 0.02f);
}

TEST_F(RazorObstacleTest, RazorsOfOneSpeedActivatedAtDifferentTimesAreAlwaysAtTheSameFraction) {
    RazorObstacle& first = MakeRazor({0, 0, 10}, {-2, 0, 0}, {2, 0, 0});
    Frames(17);
    // 17 frames are 204 degrees of phase at this speed, so sweeps timed from activation would
    // clearly disagree. The ends given to Fraction below are each razor's position plus its
    // offsets.
    RazorObstacle& second = MakeRazor({5, 0, 40}, {0, 0, -1}, {0, 3, 1});
    for (int frame = 0; frame < 45; ++frame) {
        world.Step(kDt);
        EXPECT_NEAR(Fraction(first, {-2, 0, 10}, {2, 0, 10}), Fraction(second, {5, 0, 39}, {5, 3, 41}), 1e-4f);
    }
}

TEST_F(RazorObstacleTest, AReactivatedRazorSweepsAboutWhereItStood) {
    RazorObstacle& razor = MakeRazor({0, 0, 0}, {-2, 0, 0}, {2, 0, 0});
    Frames(5);
    razor.sceneObject().SetActive(false);
    const Vector3 stoppedAt = razor.transform().position();
    // The stop must lie well off the old centre, or sweeping about the old one and about the new
    // one would look alike.
    ASSERT_GT(std::fabs(stoppedAt.x), 0.5f);
    Frames(7);
    EXPECT_EQ(razor.transform().position(), stoppedAt);
    razor.sceneObject().SetActive(true);
    for (int frame = 0; frame < 20; ++frame) {
        world.Step(kDt);
        // The phase has run on with world time during the pause; only the centre moved, to
        // stoppedAt.
        EXPECT_NEAR(Fraction(razor, stoppedAt + Vector3(-2, 0, 0), stoppedAt + Vector3(2, 0, 0)),
                    std::sin(world.time() * 4.0f * 3.1415927f) * 0.5f + 0.5f, 1e-4f);
    }
}

TEST_F(RazorObstacleTest, ARazorWithEqualEndsStandsAtThatPoint) {
    RazorObstacle& razor = MakeRazor({1, 2, 3}, {0, 1, 0}, {0, 1, 0});
    Frames(10);
    // Compared as a position because Fraction cannot handle a span of zero length.
    ExpectNear(razor.transform().position(), {1, 3, 3});
}

namespace {

class AffirmationMovementTest : public MotionTest {
protected:
    AffirmationMovement& MakeRiser(Vector3 p_at, float p_speed = 2.0f) {
        SceneObject& o = world.CreateObject("Affirmation");
        // Inactive while it is placed, so that the target height is taken from p_at and not from
        // where the object was created.
        o.SetActive(false);
        o.transform().SetPosition(p_at);
        auto* rise = o.AddComponent<AffirmationMovement>();
        rise->MoveSpeed = p_speed;
        o.SetActive(true);
        return *rise;
    }
    // Frames until the object stops rising (at most p_limit); returns the frames counted.
    int FramesUntilStill(const AffirmationMovement& p_rise, int p_limit = 600) {
        for (int frame = 1; frame <= p_limit; ++frame) {
            const float before = p_rise.transform().position().y;
            world.Step(kDt);
            // Exact equality is meant: a riser that has finished is no longer written to. The
            // still frame is counted too, and a result of p_limit can also mean that it never
            // stopped.
            if (p_rise.transform().position().y == before) return frame;
        }
        return p_limit;
    }
};

}  // namespace

TEST_F(AffirmationMovementTest, WithTheDefaultsItRisesForAboutASecondAndEndsJustAboveTwoUnitsUp) {
    AffirmationMovement& rise = MakeRiser({4, 1, 7});
    const int frames = FramesUntilStill(rise);
    // Two units at 2 units per second take 60 frames; the slack covers the frame the rise starts
    // in and the still one that ends the count.
    EXPECT_NEAR(frames, 60, 2);
    const Vector3 at = rise.transform().position();
    EXPECT_GT(at.y, 3.0f);
    // The rise ends by stepping past the target, not by clamping to it, so it may overshoot by up
    // to one frame's step, 2 / 60 or about 0.033.
    EXPECT_LE(at.y, 3.0f + 2.0f * kDt + 1e-4f);
    EXPECT_EQ(at.x, 4.0f);
    EXPECT_EQ(at.z, 7.0f);
    EXPECT_TRUE(rise.sceneObject().activeSelf());
}

TEST_F(AffirmationMovementTest, TheTargetHeightIsTakenWhereItStoodWhenActivated) {
    AffirmationMovement& lowered = MakeRiser({0, 1, 0});
    lowered.transform().SetPosition({0, -3, 0});  // placed lower right after: rises further
    AffirmationMovement& raised = MakeRiser({2, 1, 0});
    raised.transform().SetPosition({2, 10, 0});  // placed above the target: no rise at all
    // The lowered one climbs from -3 to 3, 6 units or about 180 frames at speed 2, so 240 frames
    // let it finish.
    Frames(240);
    EXPECT_GT(lowered.transform().position().y, 3.0f);
    EXPECT_LE(lowered.transform().position().y, 3.0f + 2.0f * kDt + 1e-4f);
    EXPECT_EQ(raised.transform().position().y, 10.0f);
}

TEST_F(AffirmationMovementTest, DeactivationStopsARiseAndTheNextActivationRisesAnew) {
    AffirmationMovement& rise = MakeRiser({0, 0, 0});
    Frames(20);
    rise.sceneObject().SetActive(false);
    const float stoppedAt = rise.transform().position().y;
    Frames(20);
    EXPECT_EQ(rise.transform().position().y, stoppedAt);
    rise.sceneObject().SetActive(true);
    FramesUntilStill(rise);
    // The new target is two units above stoppedAt. 20 frames climb about 0.67, so a rise that kept
    // its first target would end near 2 instead of 2.67.
    EXPECT_GT(rise.transform().position().y, stoppedAt + 2.0f);
    EXPECT_LE(rise.transform().position().y, stoppedAt + 2.0f + 2.0f * kDt + 1e-4f);
}

TEST_F(AffirmationMovementTest, ASpeedNotAboveZeroLeavesItWhereItIs) {
    // The negative speed shows that such an object does not sink either.
    for (float speed : {0.0f, -2.0f}) {
        SCOPED_TRACE(speed);
        AffirmationMovement& rise = MakeRiser({0, 1, 0}, speed);
        Frames(30);
        EXPECT_EQ(rise.transform().position().y, 1.0f);
    }
}

namespace {

class BillboardTest : public MotionTest {
protected:
    SceneObject& MakeCamera(Quaternion p_rotation) {
        SceneObject& cam = world.CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPositionAndRotation({0, 6, -10}, p_rotation);
        cam.AddComponent<engine::Camera>();
        return cam;
    }
    SceneObject& MakeSign() {
        SceneObject& sign = world.CreateObject("Sign");
        sign.transform().SetPosition({3, 1, 20});
        sign.AddComponent<Billboard>();
        return sign;
    }
};

}  // namespace

TEST_F(BillboardTest, ASignFacesTheWayTheCameraFacesAfterEveryFrameTiltingWithIt) {
    SceneObject& cam = MakeCamera(Quaternion::Euler(20, 0, 0));
    SceneObject& sign = MakeSign();
    Frames(1);
    ExpectNear(sign.transform().forward(), cam.transform().forward(), 1e-4f);
    EXPECT_NEAR(Vector3::Dot(sign.transform().right(), Vector3::Up()), 0.0f, 1e-4f);  // no roll

    // Position and yaw change together here: a sign that turned towards the camera's position,
    // instead of copying its facing, would fail.
    cam.transform().SetPositionAndRotation({2, 8, -4}, Quaternion::Euler(35, -25, 0));
    Frames(1);
    ExpectNear(sign.transform().forward(), cam.transform().forward(), 1e-4f);
    ExpectNear(sign.transform().position(), {3, 1, 20});
}

TEST_F(BillboardTest, ASignMadeBeforeTheCameraTakesItOnceThereIsOne) {
    SceneObject& sign = MakeSign();
    const Quaternion before = sign.transform().rotation();
    Frames(2);
    EXPECT_EQ(sign.transform().rotation(), before);  // no camera: left as it is
    SceneObject& cam = MakeCamera(Quaternion::Euler(10, 40, 0));
    Frames(1);
    ExpectNear(sign.transform().forward(), cam.transform().forward(), 1e-4f);
}

// Only a sign within reach along z turns. A far one keeps the way it faced and sleeps; it turns
// in the very frame the camera comes within reach (from either side), it is moved near, or it is
// shown again near.
TEST_F(BillboardTest, AFarSignKeepsItsFacingAndTurnsInTheFrameItComesWithinReach) {
    SceneObject& cam = MakeCamera(Quaternion::Euler(20, 0, 0));
    cam.GetComponent<engine::Camera>()->farClip = 50.0f;  // a reach of less than 100 along z
    SceneObject& sign = MakeSign();
    auto& signs = world.GetSystem<BillboardSystem>();
    // Puts the sign out of reach and checks that it sleeps. The camera then turns by 7 degrees and
    // stays turned, so the kept rotation is now out of date and a later turned() can pass only if
    // the sign really turned again.
    auto sleepAt = [&](float p_z) {
        sign.transform().SetPosition({3, 1, p_z});
        Frames(2);
        // A failed ASSERT leaves only this lambda; the test itself goes on.
        ASSERT_EQ(signs.sleeperCount(), 1u);
        const Quaternion kept = sign.transform().rotation();
        cam.transform().SetRotation(cam.transform().rotation() * Quaternion::Euler(0, 7, 0));
        Frames(1);
        EXPECT_EQ(sign.transform().rotation(), kept);  // out of reach: as it was
    };
    auto turned = [&] { ExpectNear(sign.transform().forward(), cam.transform().forward(), 1e-4f); };

    sleepAt(200);  // 210 ahead of the camera
    // From 210 apart to 50, by moving the camera alone.
    cam.transform().SetPosition({0, 6, 150});
    Frames(1);
    EXPECT_EQ(signs.sleeperCount(), 0u);
    turned();

    sleepAt(400);
    // The camera still stands at z 150, so the sign's own move takes it from 250 away to 50.
    sign.transform().SetPosition({3, 1, 200});
    Frames(1);
    turned();

    sleepAt(400);
    sign.SetActive(false);
    // An inactive sign is dropped from the system altogether, so being shown again at 50 away has
    // to register it afresh.
    EXPECT_EQ(signs.signCount(), 0u);
    sign.transform().SetPosition({3, 1, 200});
    sign.SetActive(true);
    Frames(1);
    turned();

    cam.transform().SetPosition({0, 6, 600});
    sleepAt(200);  // 400 behind
    // The sign is now 50 behind the camera: reach is a distance along z, whichever side the sign
    // is on.
    cam.transform().SetPosition({0, 6, 250});
    Frames(1);
    turned();

    sleepAt(600);
    // Forbidding sleep must wake the present sleeper without losing it: no sleepers, yet still one
    // sign. It is 350 away until the camera moves to 560, which leaves 40.
    signs.SetSleepAllowed(false);  // measured every frame instead: the same turns
    Frames(1);
    EXPECT_EQ(signs.sleeperCount(), 0u);
    EXPECT_EQ(signs.signCount(), 1u);
    cam.transform().SetPosition({0, 6, 560});
    Frames(1);
    turned();
}
