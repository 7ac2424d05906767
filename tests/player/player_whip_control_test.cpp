// The whip: arming, the swing with its sounds and events, the cancel and both ways of re-arming,
// the hit box against colliders placed around its faces, Break() per collider, the hit effect at
// the hair-tip marker and the finish disarming.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/velmora_pool.h"
#include "engine/physics/box_collider.h"
#include "player/player_hair_control.h"
#include "player_fixture.h"

using engine::LogLevel;
using engine::SceneObject;
using engine::Vector3;
using Strings = std::vector<std::string>;

using PlayerWhipControlTest = PlayerTest;

TEST_F(PlayerWhipControlTest, ShortTapWhipsWithTheSwingThenTheStrikeThenTheHitSound) {
    Tap();
    EXPECT_EQ(rec.Count("OnWhipStart"), 1u);
    EXPECT_EQ(animator().currentStateName(), "Whip");
    RunUntilWhipEnds();

    Strings whipEvents;
    for (const std::string& s : rec.seen)
        if (s == "OnWhipStart" || s == "OnWhipHit" || s == "OnWhipEnd") whipEvents.push_back(s);
    EXPECT_EQ(whipEvents, (Strings{"OnWhipStart", "OnWhipHit", "OnWhipEnd"}));
    EXPECT_EQ(OneShots(), (Strings{"SFX:Swing", "SFX:Hit"}));
    EXPECT_EQ(rec.oneShotsAtWhipHit, 1u);  // only the swing had sounded when the strike ran

    // Re-armed at the clip's end: the next tap whips again.
    Tap();
    EXPECT_EQ(rec.Count("OnWhipStart"), 2u);
}

TEST_F(PlayerWhipControlTest, ReleaseWhileTheWhipSwingsOnlyClearsTheSeenPress) {
    Tap();
    Tap();  // during the swing
    RunUntilWhipEnds();
    EXPECT_EQ(rec.Count("OnWhipStart"), 1u);
    EXPECT_EQ(rec.Count("OnWhipEnd"), 1u);
}

TEST_F(PlayerWhipControlTest, HoldBeforeTheHitCancelsAndTheNextReleaseReArmsWithoutWhipping) {
    Tap();
    Press();
    ASSERT_TRUE(StepUntil([&] { return rec.Count("OnWhipEnd") == 1; }, 30));
    // The cancel ends the whip at once, from the hold, and the runner runs again.
    EXPECT_EQ(rec.seen[rec.seen.size() - 2], "OnInputHold");
    EXPECT_EQ(animator().currentStateName(), "WhipCancel");
    RunFor(0.2f);
    EXPECT_GT(playerPos().z, 0.0f);
    RunFor(1.0f);
    EXPECT_EQ(rec.Count("OnWhipHit"), 0u);
    EXPECT_EQ(OneShots(), (Strings{"SFX:Swing"}));

    Release();  // 1.2 s after the cancel: re-arms, no whip
    EXPECT_EQ(rec.Count("OnWhipStart"), 1u);
    Tap();
    EXPECT_EQ(rec.Count("OnWhipStart"), 2u);
}

TEST_F(PlayerWhipControlTest, CancelledWhipReArmsAfterItsCoolDown) {
    Tap();
    Press();
    ASSERT_TRUE(StepUntil([&] { return rec.Count("OnWhipEnd") == 1; }, 30));
    RunFor(1.6f);  // still held past the cool-down of 1.5 s
    Release();
    EXPECT_EQ(rec.Count("OnWhipStart"), 2u);
}

TEST_F(PlayerWhipControlTest, HoldAfterTheHitChangesNothing) {
    Tap();
    ASSERT_TRUE(StepUntil([&] { return rec.Count("OnWhipHit") == 1; }));
    Press();
    RunUntilWhipEnds();
    EXPECT_EQ(rec.Count("OnWhipEnd"), 1u);
    EXPECT_EQ(animator().currentStateName(), "Whip");
    Release();  // armed again: this release whips
    EXPECT_EQ(rec.Count("OnWhipStart"), 2u);
}

namespace {
struct BoxCase {
    const char* name;
    Vector3 position;  // of a collider 0.1 wide
    int layer;
    int breaks;
};
// Player at (0, 1, 10), tip at (0, 1, 12), width 2: the box spans x -1..1, y 0.5..1, z 10..14.8.
const BoxCase kBoxCases[] = {
    {"Centre", {0, 0.75f, 12.4f}, PlayerTest::kHitLayer, 1},
    {"JustInsideLeft", {-1.04f, 0.75f, 12}, PlayerTest::kHitLayer, 1},
    {"JustBeyondLeft", {-1.06f, 0.75f, 12}, PlayerTest::kHitLayer, 0},
    {"JustInsideRight", {1.04f, 0.75f, 12}, PlayerTest::kHitLayer, 1},
    {"JustBeyondRight", {1.06f, 0.75f, 12}, PlayerTest::kHitLayer, 0},
    {"JustInsideTop", {0, 1.04f, 12}, PlayerTest::kHitLayer, 1},
    {"JustBeyondTop", {0, 1.06f, 12}, PlayerTest::kHitLayer, 0},
    {"JustInsideBottom", {0, 0.46f, 12}, PlayerTest::kHitLayer, 1},
    {"JustBeyondBottom", {0, 0.44f, 12}, PlayerTest::kHitLayer, 0},
    {"JustInsideNear", {0, 0.75f, 9.96f}, PlayerTest::kHitLayer, 1},
    {"JustBeyondNear", {0, 0.75f, 9.94f}, PlayerTest::kHitLayer, 0},
    {"JustInsideFar", {0, 0.75f, 14.84f}, PlayerTest::kHitLayer, 1},
    {"JustBeyondFar", {0, 0.75f, 14.86f}, PlayerTest::kHitLayer, 0},
    {"InsideOnAnotherLayer", {0, 0.75f, 12}, 0, 0},
};
}  // namespace

TEST_F(PlayerWhipControlTest, StrikeBreaksWhatTouchesTheHitBoxInTheHitLayers) {
    player->transform().SetPosition({0, 1, 10});
    PlayerHairControl::OnHairLengthUpdate.Raise({0, 1, 12});
    EXPECT_EQ(hairTip->transform().position(), Vector3(0, 1, 12));
    std::vector<CountingBreakable*> targets;
    for (const BoxCase& c : kBoxCases)
        targets.push_back(AddTarget(c.name, c.position, 0.1f, c.layer).AddComponent<CountingBreakable>());
    AddTarget("PlainCollider", {0, 0.75f, 11});  // no breakable: skipped

    Tap();
    RunUntilWhipEnds();
    for (std::size_t i = 0; i < targets.size(); ++i)
        EXPECT_EQ(targets[i]->breaks, kBoxCases[i].breaks) << kBoxCases[i].name;
}

TEST_F(PlayerWhipControlTest, StrikeCallsBreakOncePerColliderFound) {
    player->transform().SetPosition({0, 1, 10});
    PlayerHairControl::OnHairLengthUpdate.Raise({0, 1, 12});
    SceneObject& enemy = AddTarget("Enemy", {0, 0.75f, 12});
    enemy.AddComponent<engine::BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
    auto* enemyBreaks = enemy.AddComponent<CountingBreakable>();
    auto* wallBreaks = AddTarget("Wall", {0.5f, 0.75f, 13}).AddComponent<CountingBreakable>();

    Tap();
    RunUntilWhipEnds();
    EXPECT_EQ(enemyBreaks->breaks, 2);
    EXPECT_EQ(wallBreaks->breaks, 1);
}

TEST_F(PlayerWhipControlTest, TipBehindThePlayerStrikesTheMirroredBox) {
    // Negative half extents count by their size: the box runs from the player back to 2.4 times
    // the tip's distance behind it (z 5.2 to 10 here).
    player->transform().SetPosition({0, 1, 10});
    PlayerHairControl::OnHairLengthUpdate.Raise({0, 1, 8});
    auto* behind = AddTarget("Behind", {0, 0.75f, 6}).AddComponent<CountingBreakable>();
    auto* ahead = AddTarget("Ahead", {0, 0.75f, 11}).AddComponent<CountingBreakable>();
    Tap();
    RunUntilWhipEnds();
    EXPECT_EQ(behind->breaks, 1);
    EXPECT_EQ(ahead->breaks, 0);
}

TEST_F(PlayerWhipControlTest, HitEffectShowsAtTheMarkerWhetherOrNotAnythingWasHit) {
    PlayerHairControl::OnHairLengthUpdate.Raise({0.5f, 1.5f, 4});
    Tap();
    ASSERT_TRUE(StepUntil([&] { return rec.Count("OnWhipHit") == 1; }));
    std::vector<SceneObject*> effects = ActiveObjectsNamed("FX_WhipHit");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->transform().position(), Vector3(0.5f, 1.5f, 4));
}

TEST_F(PlayerWhipControlTest, FinishDisarmsTheWhip) {
    EnterFinish();
    Tap();
    Tap();
    EXPECT_EQ(rec.Count("OnWhipStart"), 0u);
}

TEST_F(PlayerWhipControlTest, WhipInProgressAtTheFinishReArmsAtItsEnd) {
    Tap();
    EnterFinish();
    RunUntilWhipEnds();
    Tap();
    EXPECT_EQ(rec.Count("OnWhipStart"), 2u);
}

TEST_F(PlayerWhipControlTest, StrikeWithoutAHairTipMarkerIsAnErrorAndBreaksNothing) {
    fields.Set(*whip, "m_hairTipEdgeTransform", nullptr);
    auto* target = AddTarget("Target", {0, 0.75f, 1}).AddComponent<CountingBreakable>();
    Tap();
    RunUntilWhipEnds();
    EXPECT_EQ(target->breaks, 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("m_hairTipEdgeTransform"));
    EXPECT_TRUE(ActiveObjectsNamed("FX_WhipHit").empty());
    EXPECT_EQ(rec.Count("OnWhipEnd"), 1u);  // the whip still ends and re-arms
}
