// The hair's length, colour and camera: pickups through the wiring, trims, the follow camera's
// easing and the end scene the length picks.
#include <gtest/gtest.h>

#include <vector>

#include "engine/math/mathf.h"
#include "engine/physics/box_collider.h"
#include "engine/scene/scene_object.h"
#include "engine/timeline/playable_director.h"
#include "hair_fixture.h"
#include "level/ending_area_trigger.h"
#include "player/player_movement.h"
#include "ui/post_game_ui_controller.h"

using engine::Color;
using engine::Vector3;

namespace hair_test {
namespace {

const Vector3 kMinOffset{0.0f, 4.5f, -7.0f};
const Vector3 kMaxOffset{0.0f, 4.6f, -8.6f};

// The follow offset the defaults give a length.
Vector3 OffsetFor(float p_length) {
    return kMinOffset + (kMaxOffset - kMinOffset) * engine::Mathf::Clamp01(p_length / 0.7f);
}

}  // namespace

using PlayerHairControlTest = HairLevel;

TEST_F(PlayerHairControlTest, BecomingActiveShowsTheInitialLengthAndColour) {
    EXPECT_EQ(hair->normalizedLength(), 0.1f);
    EXPECT_EQ(hairMat->GetFloat("_FillAmount"), 2.0f);
    ASSERT_EQ(reach.size(), 1u);
    ExpectNear(reach[0].point, HairPos() + Vector3(0, 0, 1));

    EXPECT_EQ(Base(*hairMat), kInitColor.MainColor);
    EXPECT_EQ(Emission(*hairMat), kInitColor.EmissionColor);
    EXPECT_EQ(Base(MeshMat()), kInitColor.MainColor);
    EXPECT_EQ(Emission(MeshMat()), kInitColor.EmissionColor);
    // The mesh hair's own instance takes the colour, never the material it was given.
    EXPECT_TRUE(meshHair->hasMaterialInstance());
    EXPECT_FALSE(meshSharedMat->HasProperty("_BaseColor"));
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(PlayerHairControlTest, TheCameraEasesAtTwoUnitsPerSecondToTheOffsetOfTheLength) {
    const Vector3 target = OffsetFor(0.1f);
    ExpectNear(target, {0.0f, 4.514286f, -7.228571f});
    while (CamOffset() == kMinOffset && world.frameCount() < 5) world.Step(kDt);
    const float d1 = Vector3::Distance(kMinOffset, CamOffset());
    world.Step(kDt);
    const float d2 = Vector3::Distance(kMinOffset, CamOffset());
    EXPECT_NEAR(d2 - d1, 2.0f * kDt, 1e-5f);
    // Straight towards the target.
    EXPECT_NEAR(Vector3::Cross(CamOffset() - kMinOffset, target - kMinOffset).magnitude(), 0.0f, 1e-6f);

    Frames(30);
    ExpectNear(CamOffset(), target, 0.0f);  // the move ends exactly on its target
}

TEST_F(PlayerHairControlTest, ASecondLengthChangeEasesOnFromWhereTheOffsetStood) {
    Frames(4);
    const Vector3 mid = CamOffset();
    ASSERT_GT(Vector3::Distance(mid, kMinOffset), 0.01f);
    ASSERT_GT(Vector3::Distance(mid, OffsetFor(0.1f)), 0.01f);

    hair->ExtendHair();
    const Vector3 second = OffsetFor(hair->normalizedLength());
    ExpectNear(CamOffset(), mid, 0.0f);  // neither back to the start nor on to the old target
    Frames(2);
    const Vector3 moved = CamOffset() - mid;
    EXPECT_GT(moved.magnitude(), 0.0f);
    EXPECT_NEAR(Vector3::Cross(moved, second - mid).magnitude(), 0.0f, 1e-6f);
    EXPECT_GT(Vector3::Dot(moved, second - mid), 0.0f);

    Frames(60);
    ExpectNear(CamOffset(), second, 0.0f);
}

TEST_F(PlayerHairControlTest, RunningThroughHairPickupsGrowsRecoloursAndPicksTheLastEndScene) {
    std::vector<HairColor> colors;
    std::vector<engine::SceneObject*> pickups;
    for (int i = 0; i < 10; ++i) {
        const float f = 0.1f * static_cast<float>(i);
        colors.push_back({Color(f, 1.0f - f, 0.5f, 1.0f), Color(0.0f, f, f, 1.0f)});
        pickups.push_back(&HairPickup({0.0f, 1.0f, 3.0f * static_cast<float>(i + 1)}, colors.back()));
    }
    // Each pickup is still there when its colour is handed over.
    struct Handover {
        const std::vector<HairColor>* colors;
        const std::vector<engine::SceneObject*>* pickups;
        int stillActive = 0;
    } handover{&colors, &pickups};
    auto onCollect = [](void* p_self, const HairColor& p_color) {
        auto* h = static_cast<Handover*>(p_self);
        for (std::size_t i = 0; i < h->colors->size(); ++i)
            if ((*h->colors)[i] == p_color && (*h->pickups)[i]->activeSelf()) ++h->stillActive;
    };
    collecting->OnHairCollect.Subscribe(&handover, onCollect);

    engine::SceneObject& finish = Thing("Finish", "Untagged", {0.0f, 1.0f, 36.0f}, {8.0f, 4.0f, 1.0f});
    finish.GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
    finish.AddComponent<EndingAreaTrigger>();

    for (float z = 0.0f; z <= 40.0f; z += 0.25f) {
        MovePlayerTo(z);
        world.Step(kDt);
    }

    // Nine pickups reach full length; the tenth leaves it there and still recolours.
    EXPECT_EQ(hair->normalizedLength(), 1.0f);
    EXPECT_EQ(hairMat->GetFloat("_FillAmount"), 20.0f);
    EXPECT_EQ(Base(*hairMat), colors[9].MainColor);
    EXPECT_EQ(Emission(*hairMat), colors[9].EmissionColor);
    EXPECT_EQ(Base(MeshMat()), colors[9].MainColor);
    EXPECT_EQ(Emission(MeshMat()), colors[9].EmissionColor);
    for (engine::SceneObject* p : pickups) EXPECT_FALSE(p->activeSelf());
    EXPECT_EQ(handover.stillActive, 10);
    collecting->OnHairCollect.Unsubscribe(&handover, onCollect);

    // The start, one announcement per pickup, then the finish.
    ASSERT_EQ(reach.size(), 12u);
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        const float length = engine::Mathf::Min(0.1f * static_cast<float>(i + 1), 1.0f);
        ExpectNear(reach[i].point, reach[i].hairPosThen + Vector3(0, 0, 10.0f * length), 1e-4f);
        // The hair grows first and takes the pickup's colour after.
        EXPECT_EQ(reach[i].baseColorThen, i == 1 ? kInitColor.MainColor : colors[i - 2].MainColor);
    }
    // Full hair aims at the last multiplier man and plays the seventh end scene.
    ExpectNear(reach[11].point, multiplierMen[5]->transform().position(), 0.0f);
    PlayerMovement::OnPlayerReachEndScenePosition.Raise();
    EXPECT_EQ(endScene->director()->playableAsset(), endScenes[6]);

    // With the default count the affirmation shows at the fifth and the tenth pickup.
    const auto& affirms = SpawnedEffects(4);
    ASSERT_EQ(affirms.size(), 2u);
    ExpectNear(affirms[0]->transform().position(), pickups[4]->transform().position(), 0.0f);
    ExpectNear(affirms[1]->transform().position(), pickups[9]->transform().position(), 0.0f);
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(PlayerHairControlTest, RunningIntoAnEnemyTrimsThreeStepsOncePerEntryAndThenPlaysTheCut) {
    Extend(4);  // 0.5
    reach.clear();
    Thing("Enemy", "Enemy", {0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    FixedSteps(3);  // staying inside is one entry
    EXPECT_NEAR(hair->normalizedLength(), 0.2f, 1e-6f);
    EXPECT_NEAR(hairMat->GetFloat("_FillAmount"), 4.0f, 1e-5f);
    EXPECT_EQ(SoundsPlayed("HairCut"), 1);
    ASSERT_EQ(reach.size(), 1u);
    EXPECT_EQ(reach[0].cutSoundsBefore, 0);  // the sound follows the update

    MovePlayerTo(5.0f);
    Thing("Enemy", "Enemy", {0.0f, 1.0f, 5.0f}, {1.0f, 1.0f, 1.0f});
    FixedSteps();
    EXPECT_EQ(hair->normalizedLength(), 0.0f);  // never below empty
    EXPECT_EQ(SoundsPlayed("HairCut"), 2);
    ExpectNear(reach.back().point, HairPos(), 0.0f);

    // A knocked-out enemy has its collider off and counts for nothing.
    Extend(2);
    MovePlayerTo(10.0f);
    Thing("Knocked Out", "Enemy", {0.0f, 1.0f, 10.0f}, {1.0f, 1.0f, 1.0f})
        .GetComponent<engine::BoxCollider>()
        ->SetEnabled(false);
    FixedSteps(2);
    EXPECT_NEAR(hair->normalizedLength(), 0.2f, 1e-6f);
    EXPECT_EQ(SoundsPlayed("HairCut"), 2);
}

TEST_F(PlayerHairControlTest, ExtendHairDoesNothingUnlessActiveAndEnabledButTheColourStillApplies) {
    const HairColor blue{Color::blue(), Color::cyan()};
    hair->SetEnabled(false);
    reach.clear();
    HairPickup({0.0f, 1.0f, 0.0f}, blue);
    FixedSteps();
    EXPECT_EQ(hair->normalizedLength(), 0.1f);
    EXPECT_TRUE(reach.empty());
    EXPECT_EQ(Base(*hairMat), blue.MainColor);

    hair->SetEnabled(true);
    hairObject->SetActive(false);
    hair->ExtendHair();
    EXPECT_EQ(hair->normalizedLength(), 0.1f);

    // Content tools reach both operations by name.
    hairObject->SetActive(true);
    EXPECT_TRUE(hairObject->SendMessage("ExtendHair"));
    EXPECT_NEAR(hair->normalizedLength(), 0.2f, 1e-6f);
    EXPECT_TRUE(hairObject->SendMessage("TrimHair"));
    EXPECT_EQ(hair->normalizedLength(), 0.0f);
}

TEST_F(PlayerHairControlTest, AReactivatedManagerHandlesEachHairPickupOnce) {
    manager->SetEnabled(false);
    manager->SetEnabled(true);
    player->SetActive(false);
    player->SetActive(true);
    reach.clear();
    HairPickup({0.0f, 1.0f, 0.0f}, {Color::green(), Color::black()});
    FixedSteps();
    EXPECT_NEAR(hair->normalizedLength(), 0.2f, 1e-6f);
    EXPECT_EQ(reach.size(), 1u);
    EXPECT_EQ(Base(*hairMat), Color::green());
}

TEST_F(PlayerHairControlTest, ALevelRestartEmptiesTheHair) {
    Extend(3);
    reach.clear();
    PostGameUIController::OnLevelRestart.Raise();
    EXPECT_EQ(hair->normalizedLength(), 0.0f);
    EXPECT_EQ(hairMat->GetFloat("_FillAmount"), 0.0f);
    ASSERT_EQ(reach.size(), 1u);
    ExpectNear(reach[0].point, HairPos(), 0.0f);
    Frames(60);
    ExpectNear(CamOffset(), kMinOffset, 0.0f);
}

// ---- The end scene the length picks --------------------------------------------------------

struct EndCase {
    int pickups;  // from the initial 0.1, each adding 0.1 in single precision
    int scene;
    int man;
};

class PlayerHairControlEndScene : public HairLevel, public ::testing::WithParamInterface<EndCase> {};

TEST_P(PlayerHairControlEndScene, FloorsSixTimesTheSinglePrecisionLength) {
    const EndCase c = GetParam();
    Extend(c.pickups);
    reach.clear();
    EndingAreaTrigger::OnPlayerEnter.Raise();
    ASSERT_EQ(reach.size(), 1u);
    ExpectNear(reach[0].point, multiplierMen[c.man]->transform().position(), 0.0f);
    // The finish moves only the aim: length, fill and camera stay.
    EXPECT_EQ(hairMat->GetFloat("_FillAmount"), hair->normalizedLength() * 20.0f);

    PlayerMovement::OnPlayerReachEndScenePosition.Raise();
    EXPECT_EQ(endScene->director()->playableAsset(), endScenes[c.scene]);
    EXPECT_EQ(Errors(), 0u);
}

// 0.1, 0.2, 0.30000001, 0.4, 0.5, ... 1.0 give 0, 1, 1, 2, 3, 3, 4, 4, 5, 6.
INSTANTIATE_TEST_SUITE_P(PlayerHairControlEndScene, PlayerHairControlEndScene,
                         ::testing::Values(EndCase{0, 0, 0}, EndCase{1, 1, 1}, EndCase{2, 1, 1}, EndCase{3, 2, 2},
                                           EndCase{4, 3, 3}, EndCase{5, 3, 3}, EndCase{6, 4, 4}, EndCase{7, 4, 4},
                                           EndCase{8, 5, 5}, EndCase{9, 6, 5}, EndCase{12, 6, 5}));

}  // namespace hair_test
