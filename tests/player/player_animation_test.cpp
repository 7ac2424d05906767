// The player's animation: requests to the animator and the named methods that content calls.
#include <gtest/gtest.h>

#include "player_fixture.h"

using PlayerAnimationTest = PlayerTest;

TEST_F(PlayerAnimationTest, ResetAnimationStopsRunningAndGoesStraightToIdle) {
    Press();
    RunFor(0.5f);
    ASSERT_EQ(animator().currentStateName(), "Run");
    ASSERT_TRUE(character->SendMessage("ResetAnimation"));
    // Were the flag still true, the controller's idle-to-run transition would start the run again.
    EXPECT_FALSE(animator().GetBool("moving"));
    // No frame is stepped after the message, so the state must change within the call itself.
    EXPECT_EQ(animator().currentStateName(), "Idle_Anim");
}

// The test controller has no transition that uses these two triggers, so nothing consumes them
// before they are read.
TEST_F(PlayerAnimationTest, FallAndHitWallRequestsSetTheirTriggers) {
    ASSERT_TRUE(character->SendMessage("PlayFallingAnimation"));
    ASSERT_TRUE(character->SendMessage("PlayHitWallAnimation"));
    EXPECT_TRUE(animator().GetBool("fall"));
    EXPECT_TRUE(animator().GetBool("hit"));
}
