// The runner: forward while held, sideways by drags within the runway, still while whipping, and
// the walk to the end spot with its stopping rule.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "player_fixture.h"

using engine::Vector2;
using engine::Vector3;

using PlayerMovementTest = PlayerTest;

TEST_F(PlayerMovementTest, HoldSwitchesTheRunAnimationOnAndReleaseSwitchesItOff) {
    Press();
    RunFor(0.5f);
    EXPECT_TRUE(animator().GetBool("moving"));
    EXPECT_GT(playerPos().z, 0.0f);
    Release();
    EXPECT_FALSE(animator().GetBool("moving"));
    const float z = playerPos().z;
    RunFor(0.2f);
    EXPECT_EQ(playerPos().z, z);
}

struct DragCase {
    const char* name;
    float startX;
    float pixels;  // horizontal pointer movement of one drag event, on a 1080 px wide screen
    float endX;
};

class PlayerMovementDrag : public PlayerTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(PlayerMovementDrag, MovesByTwiceTheRunwayWidthPerScreenWidthWithinTheLimits) {
    const DragCase& c = GetParam();
    player->transform().SetPosition({c.startX, 0, 0});
    const float from = c.pixels < 0 ? 1079.5f : 0.5f;  // the surface's right edge is not inside it
    Press({from, 960});
    MoveTo({from + c.pixels, 960});
    EXPECT_NEAR(playerPos().x, c.endX, 1e-4f);
    EXPECT_EQ(playerPos().y, 0.0f);
    EXPECT_EQ(playerPos().z, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(PlayerMovementDrag, PlayerMovementDrag,
                         ::testing::Values(DragCase{"TenthOfTheScreen", 0.0f, 108.0f, 1.2f},
                                           DragCase{"ClampedAtTheUpperLimit", 0.0f, 324.0f, 3.0f},
                                           DragCase{"FullWidthLeftClampedAtTheLowerLimit", 3.0f, -1080.0f, -3.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerMovementTest, HoldAndDragDuringAWhipMoveNothingAndRunningResumesAfterIt) {
    Tap();  // the whip starts
    ASSERT_TRUE(StepUntil([&] { return rec.Count("OnWhipHit") == 1; }));
    // A press after the hit frame cannot cancel any more: the whip plays to its end.
    Press({540, 960});
    MoveTo({700, 960});
    ASSERT_TRUE(StepUntil([&] { return rec.Count("OnWhipEnd") == 1; }));
    EXPECT_GT(rec.Count("OnInputHold"), 0u);
    EXPECT_EQ(rec.Count("OnInputDrag"), 1u);
    EXPECT_EQ(playerPos(), Vector3(0, 0, 0));
    EXPECT_FALSE(animator().GetBool("moving"));

    Step();
    EXPECT_TRUE(animator().GetBool("moving"));
    EXPECT_NEAR(playerPos().z, 3.0f * kDt, 1e-5f);
}

TEST_F(PlayerMovementTest, ReactivatedRunnerRunsOncePerHeldFrame) {
    player->SetActive(false);
    player->SetActive(true);
    Press();
    RunFor(0.5f);
    const auto holds = static_cast<float>(rec.Count("OnInputHold"));
    EXPECT_NEAR(playerPos().z, holds * 3.0f * kDt, 1e-4f);
}

TEST_F(PlayerMovementTest, FinishWalkStopsWithinOneFrameShortOfTheEndSpotAndAnnouncesOnce) {
    player->transform().SetPosition({1.2f, 0, 100});
    const Vector3 start = playerPos();
    const Vector3 target{0, 0, 110};  // the end spot's x and z at the player's own height
    const float travel = Vector3::Distance(start, target) / (3.0f * 0.7f);
    ASSERT_NEAR(travel, 4.796f, 1e-3f);

    const std::int64_t enter = EnterFinish();
    EXPECT_TRUE(animator().GetBool("moving"));
    EXPECT_EQ(playerPos(), start);  // the first step stands at the start

    // Input is ignored during the walk; lifting the finger only stops the run animation.
    Press({540, 960});
    MoveTo({800, 960});
    RunFor(0.5f);
    Release();
    EXPECT_FALSE(animator().GetBool("moving"));
    EXPECT_NEAR(playerPos().x, start.x + (target.x - start.x) * (playerPos().z - start.z) / (target.z - start.z),
                1e-4f);

    // Step k writes the fraction k dt / travel while k dt <= travel, so the last step is
    // floor(travel / dt) and the arrival comes one frame later.
    const int lastStep = static_cast<int>(std::floor(travel / kDt));
    ASSERT_TRUE(StepUntil([&] { return rec.Count("OnPlayerReachEndScenePosition") == 1; }, 400));
    EXPECT_EQ(rec.FirstFrameOf("OnPlayerReachEndScenePosition") - enter, lastStep + 1);
    const Vector3 expected = start + (target - start) * (static_cast<float>(lastStep) * kDt / travel);
    EXPECT_NEAR(playerPos().x, expected.x, 1e-3f);
    EXPECT_NEAR(playerPos().z, expected.z, 1e-3f);
    EXPECT_EQ(playerPos().y, 0.0f);
    EXPECT_GT(Vector3::Distance(playerPos(), target), 0.0f);
    EXPECT_LT(Vector3::Distance(playerPos(), target), 2.1f * kDt);
    EXPECT_FALSE(animator().GetBool("moving"));

    RunFor(1.0f);
    EXPECT_EQ(rec.Count("OnPlayerReachEndScenePosition"), 1u);
    EXPECT_NEAR(playerPos().z, expected.z, 1e-3f);
}

TEST_F(PlayerMovementTest, FinishWalkFromTheEndSpotItselfArrivesAtOnce) {
    player->transform().SetPosition({0, 0.5f, 110});
    const std::int64_t enter = EnterFinish();
    EXPECT_EQ(rec.FirstFrameOf("OnPlayerReachEndScenePosition"), enter);
    EXPECT_EQ(playerPos(), Vector3(0, 0.5f, 110));
    EXPECT_FALSE(animator().GetBool("moving"));
}

TEST_F(PlayerMovementTest, FinishWalkWithoutSpeedStandsOnTheEndSpotAtOnce) {
    fields.Set(*movement, "m_movementSpeed", 0.0f);
    player->transform().SetPosition({1, 0, 100});
    const std::int64_t enter = EnterFinish();
    EXPECT_EQ(rec.FirstFrameOf("OnPlayerReachEndScenePosition"), enter);
    EXPECT_EQ(playerPos(), Vector3(0, 0, 110));
}
