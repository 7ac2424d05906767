// The player's pickup trigger and hats: the affirmation count, hat pickups and the volumes that
// only raise events.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/scene_object.h"
#include "hair_fixture.h"
#include "player/player_hats_control.h"

using engine::Color;
using engine::Vector3;

namespace hair_test {

struct AffirmCase {
    int every;  // GameSettings.HairAffirmActivationCount
    int pickups;
    std::vector<int> shownAt;  // 1-based pickup numbers
};

class PlayerCollectingAffirmation : public HairLevel, public ::testing::WithParamInterface<AffirmCase> {};

// Each pickup is placed only after the player has moved to its z, so the pickups are entered one
// at a time, two units apart. Their x of 0.3 means an effect spawned at x 0 would fail the exact
// position check.
TEST_P(PlayerCollectingAffirmation, ShowsOnEveryNthHairPickupAtThePickup) {
    const AffirmCase c = GetParam();
    settings->HairAffirmActivationCount = c.every;
    std::vector<Vector3> at;
    for (int i = 0; i < c.pickups; ++i) {
        const float z = 2.0f * static_cast<float>(i);
        MovePlayerTo(z);
        at.push_back(HairPickup({0.3f, 1.0f, z}, {Color::white(), Color::black()}).transform().position());
        FixedSteps();
    }
    const auto& shown = SpawnedEffects(4);
    // The loop below indexes shownAt by effect number, so a differing count has to stop the test
    // here.
    ASSERT_EQ(shown.size(), c.shownAt.size());
    // Pickup numbers start at 1 and positions at 0: with shownAt {5, 10}, the first effect is
    // compared with at[4], which lies at z 8.
    for (std::size_t i = 0; i < shown.size(); ++i)
        ExpectNear(shown[i]->transform().position(), at[static_cast<std::size_t>(c.shownAt[i] - 1)], 0.0f);
    EXPECT_EQ(SpawnedEffects(1).size(), static_cast<std::size_t>(c.pickups));  // every pickup's sparkle
    EXPECT_EQ(Errors(), 0u);
}

// Eleven pickups with a count of 5 also cover the one after the second showing, and a count of 0
// must show nothing at all.
INSTANTIATE_TEST_SUITE_P(PlayerCollectingAffirmation, PlayerCollectingAffirmation,
                         ::testing::Values(AffirmCase{5, 11, {5, 10}}, AffirmCase{1, 3, {1, 2, 3}},
                                           AffirmCase{0, 7, {}}, AffirmCase{3, 7, {3, 6}}));

using PlayerCollectingTest = HairLevel;

TEST_F(PlayerCollectingTest, HatPickupsWearTheLastHatAndIgnoreAnIndexThePlayerLacks) {
    std::vector<engine::SceneObject*> hats;
    nlohmann::json refs = nlohmann::json::array();
    for (int i = 0; i < 3; ++i) {
        hats.push_back(&world.CreateObject("Hat " + std::to_string(i), &player->transform()));
        hats.back()->SetActive(i == 0);  // the level leaves the first one on
        refs.push_back(editor.Ref(hats.back()));
    }
    auto* hatsControl = player->AddComponent<PlayerHatsControl>();
    editor.Set(*hatsControl, "m_hats", refs);

    // The player stays where the level put it, and each call drops a new pickup there.
    auto pick = [&](int p_index) {
        HatPickup({0.0f, 1.0f, 0.0f}, p_index);
        FixedSteps();
    };
    pick(1);
    EXPECT_TRUE(hats[0]->activeSelf());  // not put on by the control, so not taken off
    EXPECT_TRUE(hats[1]->activeSelf());
    // The second pick repeats the hat already worn, which must stay on rather than be switched off
    // as the previous hat.
    pick(2);
    pick(2);
    EXPECT_FALSE(hats[1]->activeSelf());
    EXPECT_TRUE(hats[2]->activeSelf());
    EXPECT_EQ(SpawnedEffects(4).size(), 3u);  // every hat pickup shows the affirmation

    // With three hats the valid indices are 0 to 2. Index 3 arrives through a real pickup and -1
    // directly at the control; each logs one warning and leaves hat 2 on.
    pick(3);
    hatsControl->OnHatPickup(-1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
    EXPECT_TRUE(log.Contains("Hat index 3"));
    EXPECT_TRUE(hats[2]->activeSelf());
    EXPECT_FALSE(hats[1]->activeSelf());
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(PlayerCollectingTest, EnemyAndWhipTutorialVolumesRaiseTheirEventsOncePerEntry) {
    struct Counts {
        int obstacles = 0;
        int tutorials = 0;
    } counts;
    // The handlers are kept in variables because unsubscribing below needs the same function and
    // the same counts pointer.
    auto onObstacle = [](void* p) { ++static_cast<Counts*>(p)->obstacles; };
    auto onTutorial = [](void* p) { ++static_cast<Counts*>(p)->tutorials; };
    PlayerCollecting::OnObstacleHit.Subscribe(&counts, onObstacle);
    PlayerCollecting::OnWhipTutorial.Subscribe(&counts, onTutorial);

    Thing("Tutorial", "WhipTutorial", {0.0f, 1.0f, 0.0f}, {4.0f, 4.0f, 1.0f});
    FixedSteps(3);
    MovePlayerTo(5.0f);
    Thing("Enemy", "Enemy", {0.0f, 1.0f, 5.0f});
    FixedSteps(3);

    // The events outlive this test, while counts is a local, so both handlers must go before it
    // does.
    PlayerCollecting::OnObstacleHit.Unsubscribe(&counts, onObstacle);
    PlayerCollecting::OnWhipTutorial.Unsubscribe(&counts, onTutorial);
    EXPECT_EQ(counts.tutorials, 1);
    EXPECT_EQ(counts.obstacles, 1);
}

}  // namespace hair_test
