// The hair's cut trigger: saws and razors cut the hair at their point of contact, only from one
// unit ahead of the trigger backwards, never while the hair swings and never after the finish.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/box_collider.h"
#include "engine/scene/scene_object.h"
#include "hair_fixture.h"
#include "level/ending_area_trigger.h"
#include "player/player_whip_control.h"

using engine::Vector3;

namespace hair_test {

struct CutCase {
    // Becomes the test's name suffix through the lambda below, so it must be unique and hold only
    // letters, digits and underscores, as GoogleTest demands.
    const char* what;
    const char* tag;
    Vector3 offset;  // from the hair control (and its cut trigger)
    int pickups;     // from the initial 0.1
    float length;    // afterwards
    int sounds;
};

class PlayerHairCutColliderCut : public HairLevel, public ::testing::WithParamInterface<CutCase> {};

TEST_P(PlayerHairCutColliderCut, CutsAtTheContactOnlyFromOneUnitAheadBackwards) {
    const CutCase c = GetParam();
    Extend(c.pickups);
    // Extending may already have announced reach points; dropping them leaves the size check below
    // counting only what the blade causes.
    reach.clear();
    Thing("Blade", c.tag, HairPos() + c.offset);
    FixedSteps();
    EXPECT_NEAR(hair->normalizedLength(), c.length, 1e-6f);
    EXPECT_EQ(SoundsPlayed("HairCut"), c.sounds);
    if (c.sounds > 0) {
        ASSERT_EQ(reach.size(), 1u);
        EXPECT_EQ(reach[0].cutSoundsBefore, 1);  // a blade's sound comes before the update
    } else {
        EXPECT_TRUE(reach.empty());
    }
}

// Lengths follow the distance behind the hair at 11 units for a length of 1: 5.5 / 11 = 0.5 and
// 2.2 / 11 = 0.2. Seven pickups give 0.1 + 0.7 = 0.8, which the saw at 5.5 shortens to 0.5; three
// give 0.4, a tip at 4.4 that the saw lies beyond. The trigger box reaches 2 units ahead, so the
// saw at 1.5 does touch it and is turned down by the cut rule, not by a missed contact.
INSTANTIATE_TEST_SUITE_P(
    PlayerHairCutColliderCut, PlayerHairCutColliderCut,
    ::testing::Values(CutCase{"SawBehindCutsToItsPoint", "BuzzSaw", {0, 0, -5.5f}, 7, 0.5f, 1},
                      CutCase{"SawBeyondTheTipIsIgnored", "BuzzSaw", {0, 0, -5.5f}, 3, 0.4f, 0},
                      CutCase{"SawExactlyAtTheTipSoundsAndKeepsTheLength", "BuzzSaw", {0, 0, -5.5f}, 4, 0.5f, 1},
                      CutCase{"SawAtTheTriggerCutsEverything", "BuzzSaw", {0, 0, 0}, 4, 0.0f, 1},
                      CutCase{"SawLessThanOneUnitAheadCutsEverything", "BuzzSaw", {0, 0, 0.9f}, 4, 0.0f, 1},
                      CutCase{"SawOneAndAHalfUnitsAheadIsIgnored", "BuzzSaw", {0, 0, 1.5f}, 4, 0.5f, 0},
                      CutCase{"RazorAsideAndLowCountsOnlyAlongZ", "Razor", {0.8f, -0.8f, -2.2f}, 4, 0.2f, 1},
                      CutCase{"RazorLevelWithTheHeadCutsEverything", "Razor", {0.5f, 0.5f, 0}, 4, 0.0f, 1},
                      CutCase{"UntaggedThingsCutNothing", "Untagged", {0, 0, -1}, 4, 0.5f, 0}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.what); });

using PlayerHairCutColliderTest = HairLevel;

TEST_F(PlayerHairCutColliderTest, NoCutWhileTheHairSwingsAndCutsAgainOnceTheWhipEnds) {
    Extend(4);
    PlayerWhipControl::OnWhipStart.Raise();
    EXPECT_FALSE(cutBox->enabled());
    engine::SceneObject& saw = Thing("Saw", "BuzzSaw", HairPos() + Vector3(0, 0, -2.2f));
    FixedSteps(2);
    EXPECT_NEAR(hair->normalizedLength(), 0.5f, 1e-6f);
    EXPECT_EQ(SoundsPlayed("HairCut"), 0);

    // The first saw goes before the box comes back, so the single sound counted below can come
    // only from the new one.
    world.DestroyImmediate(saw);
    PlayerWhipControl::OnWhipEnd.Raise();
    EXPECT_TRUE(cutBox->enabled());
    Thing("Saw", "BuzzSaw", HairPos() + Vector3(0, 0, -2.2f));
    FixedSteps();
    EXPECT_NEAR(hair->normalizedLength(), 0.2f, 1e-6f);
    EXPECT_EQ(SoundsPlayed("HairCut"), 1);
}

TEST_F(PlayerHairCutColliderTest, AfterTheFinishNoSawOrRazorCuts) {
    Extend(4);
    EndingAreaTrigger::OnPlayerEnter.Raise();
    EXPECT_TRUE(cutBox->enabled());  // left switched as it was
    // Before the finish this saw would cut to 0 and this razor to about 1 / 11 = 0.09, so a length
    // still at 0.5 shows that neither was acted on.
    Thing("Saw", "BuzzSaw", HairPos());
    Thing("Razor", "Razor", HairPos() + Vector3(0, 0, -1.0f));
    FixedSteps(2);
    EXPECT_NEAR(hair->normalizedLength(), 0.5f, 1e-6f);
    EXPECT_EQ(SoundsPlayed("HairCut"), 0);
}

}  // namespace hair_test
