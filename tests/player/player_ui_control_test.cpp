// The touch reader: press, hold after the tap window, drags in viewport units, release; all
// through queued pointer events on the full-screen input surface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/screen.h"
#include "player_fixture.h"

using engine::LogLevel;
using engine::Vector2;
using Strings = std::vector<std::string>;

using PlayerUIControlTest = PlayerTest;

TEST_F(PlayerUIControlTest, PressHoldDragReleaseRaisesEventsInOrderAndMovesThePlayer) {
    const std::int64_t pressFrame = world.frameCount() + 1;
    Press({540, 960});
    RunFor(0.4f);
    MoveTo({520, 960});  // 20 px left: past the drag threshold, so one drag of -20 px
    MoveTo({574, 900});  // 54 px right (and some upwards, which plays no part)
    RunFor(0.1f);
    Release();

    Strings folded = rec.Folded();
    folded.resize(std::min<std::size_t>(folded.size(), 10));
    EXPECT_EQ(folded, (Strings{"OnInputDown", "OnMoveStart", "OnInputHold", "OnInputDrag", "OnInputHold", "OnInputDrag",
                               "OnInputHold", "OnInputTap", "OnWhipStart", "OnMoveInputRelease"}));

    // The tap window of 0.2 s passes before the hold begins, and the first hold comes with it.
    const std::int64_t startFrame = rec.FirstFrameOf("OnMoveStart");
    EXPECT_GE((startFrame - pressFrame) * kDt, 0.2f - 1e-4f);
    EXPECT_LE((startFrame - pressFrame) * kDt, 0.2f + 2 * kDt);
    EXPECT_EQ(rec.FirstFrameOf("OnInputHold"), startFrame);

    ASSERT_EQ(rec.drags.size(), 2u);
    EXPECT_FLOAT_EQ(rec.drags[0], -20.0f / 1080.0f);
    EXPECT_FLOAT_EQ(rec.drags[1], 54.0f / 1080.0f);

    // Forward: 3 units per second for every held frame. Sideways: runway width 6, times 2.
    const auto holds = static_cast<float>(rec.Count("OnInputHold"));
    EXPECT_NEAR(playerPos().z, holds * 3.0f * kDt, 1e-4f);
    EXPECT_NEAR(playerPos().x, 6.0f * 2.0f * (34.0f / 1080.0f), 1e-5f);
    EXPECT_FALSE(animator().GetBool("moving"));
}

TEST_F(PlayerUIControlTest, ShortPressRaisesOnlyThePressAndReleaseEvents) {
    Press();
    RunFor(0.1f);
    Release();
    RunFor(0.3f);
    Strings upToRelease(rec.seen.begin(), rec.seen.begin() + 4);
    EXPECT_EQ(upToRelease, (Strings{"OnInputDown", "OnInputTap", "OnWhipStart", "OnMoveInputRelease"}));
    EXPECT_EQ(rec.Count("OnMoveStart"), 0u);
    EXPECT_EQ(rec.Count("OnInputHold"), 0u);
    EXPECT_EQ(playerPos().z, 0.0f);
}

TEST_F(PlayerUIControlTest, ATouchTheSystemCancelsStopsTheRunWithoutATapOrAWhip) {
    Press();
    RunFor(0.4f);  // running
    ASSERT_GT(rec.Count("OnInputHold"), 0u);
    events->PointerCancel(0, kCentre);
    RunFor(0.5f);
    EXPECT_EQ(rec.Count("OnMoveInputRelease"), 1u);
    EXPECT_EQ(rec.Count("OnInputTap"), 0u);
    EXPECT_EQ(rec.Count("OnWhipStart"), 0u);
    const std::size_t holds = rec.Count("OnInputHold");
    RunFor(0.2f);
    EXPECT_EQ(rec.Count("OnInputHold"), holds);  // the hold is over
    EXPECT_FALSE(animator().GetBool("moving"));

    // The next press and lift are a tap again: the cancel left nothing behind.
    Press();
    RunFor(0.1f);
    Release();
    RunFor(0.1f);
    EXPECT_EQ(rec.Count("OnInputTap"), 1u);
    EXPECT_EQ(rec.Count("OnWhipStart"), 1u);
}

TEST_F(PlayerUIControlTest, TapTimeZeroStillWaitsOneFrameBeforeTheHold) {
    settings->TapTime = 0.0f;
    Press();
    EXPECT_EQ(rec.seen, (Strings{"OnInputDown"}));
    Step();
    EXPECT_EQ(rec.seen, (Strings{"OnInputDown", "OnMoveStart", "OnInputHold"}));
    Step();
    EXPECT_EQ(rec.Count("OnInputHold"), 2u);
}

TEST_F(PlayerUIControlTest, DragsAreViewportFractionsOfTheScreenWidthAlsoDuringTheTapWindow) {
    Press({540, 960});
    MoveTo({486, 960});   // 54 px left
    MoveTo({486, 1060});  // straight up
    ASSERT_EQ(rec.drags.size(), 2u);
    EXPECT_FLOAT_EQ(rec.drags[0], -0.05f);
    EXPECT_FLOAT_EQ(rec.drags[1], 0.0f);
    EXPECT_EQ(rec.Count("OnMoveStart"), 0u);  // still inside the tap window
    EXPECT_NEAR(playerPos().x, -0.6f, 1e-5f);
}

TEST_F(PlayerUIControlTest, OnAWiderScreenDragsAreFractionsOfThePlaysWidthNotTheScreens) {
    // 1600 x 900: the 9:16 play is the middle 1080 of 3413 pixels; 54 of them steer as on 9:16.
    engine::Screen::SetSize(3413, 1920);
    Press({1706, 960});
    MoveTo({1652, 960});
    engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
    ASSERT_EQ(rec.drags.size(), 1u);
    EXPECT_NEAR(rec.drags[0], -0.05f, 1e-6f);
}

TEST_F(PlayerUIControlTest, DragWithoutHandlersDoesNotNeedTheCamera) {
    rec.StopWatchingDrags();
    player->SetActive(false);  // the runner leaves OnInputDrag
    camera->SetActive(false);
    Press({300, 960});
    MoveTo({400, 960});
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);

    // With a handler but no main camera the drag is dropped, reported once.
    player->SetActive(true);
    MoveTo({500, 960});
    MoveTo({600, 960});
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("MainCamera"));
    EXPECT_EQ(playerPos().x, 0.0f);
}

TEST_F(PlayerUIControlTest, SeveralPointersAreNotToldApart) {
    Press({300, 960}, 0);
    RunFor(0.3f);
    Press({700, 960}, 1);  // opens the tap window again and starts a second hold routine
    RunFor(0.3f);
    EXPECT_EQ(rec.Count("OnInputDown"), 2u);
    EXPECT_EQ(rec.Count("OnMoveStart"), 2u);
    const std::size_t holds = rec.Count("OnInputHold");
    Step();
    EXPECT_EQ(rec.Count("OnInputHold"), holds + 2);

    // The first release stops every hold and raises the release events; the second raises them again.
    Release(0);
    const std::size_t holdsAfterRelease = rec.Count("OnInputHold");
    RunFor(0.1f);
    EXPECT_EQ(rec.Count("OnInputHold"), holdsAfterRelease);
    EXPECT_EQ(rec.Count("OnInputTap"), 1u);
    EXPECT_EQ(rec.Count("OnMoveInputRelease"), 1u);
    Release(1);
    EXPECT_EQ(rec.Count("OnInputTap"), 2u);
    EXPECT_EQ(rec.Count("OnMoveInputRelease"), 2u);
    EXPECT_EQ(rec.Count("OnShowTutorial"), 0u);
}
