// What the level's content gets right, each shown where it used to go wrong: coin images that
// start at the struck enemy and let touches through, a whip right after another, a cut trigger
// over the whole hair, the hair-tip marker staying on its multiplier man, and a reload that
// creates only the scene's own objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_file.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game_session.h"

namespace game_scene {
namespace {

std::vector<engine::RectTransform*> CoinsInFlight(const engine::World& p_world) {
    std::vector<engine::RectTransform*> coins;
    p_world.ForEachObject(
        [&](engine::SceneObject& o) {
            if (o.name() == "UI_CoinMini")
                if (auto* rect = o.GetComponent<engine::RectTransform>()) coins.push_back(rect);
        },
        false);
    return coins;
}

engine::Vector2 ScreenCentre(const engine::RectTransform& p_rect) {
    const auto corners = p_rect.GetWorldCorners();
    return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
}

// Runs to the whip of the walkthrough's enemy and stops at the frame its coins are announced.
bool WhipTheEnemy(GameSession& p_run) {
    p_run.Press();
    if (!p_run.StepUntil([&] { return p_run.playerPos().z >= 15.5f; }, 600)) return false;
    p_run.Release();
    return p_run.StepUntil([&] { return p_run.rec->Count("OnSpawnCoins") > 0; }, 60);
}

TEST(ContentMends, CoinImagesStartAtTheStruckEnemysScreenPointAndLetTouchesThrough) {
    GameSession run;
    ASSERT_TRUE(WhipTheEnemy(run));
    // Where the enemy's coins were announced, on the screen of 1080 x 1920.
    const engine::Vector3 drop = run.rec->coinDrops.at(0).first;
    const engine::Vector3 viewport = run.scene.camera->WorldToViewportPoint(drop);
    const engine::Vector2 enemyOnScreen{viewport.x * 1080.0f, viewport.y * 1920.0f};
    run.Step();
    const auto coins = CoinsInFlight(run.world);
    ASSERT_EQ(coins.size(), static_cast<std::size_t>(kEnemyCoins));
    for (const engine::RectTransform* coin : coins) {
        // The burst scatters them a little (CoinUIOffsetStrength 50) from that point.
        const engine::Vector2 at = ScreenCentre(*coin);
        EXPECT_LT(engine::Vector2::Distance(at, enemyOnScreen), 80.0f)
            << "a coin at (" << at.x << ", " << at.y << "), the enemy at (" << enemyOnScreen.x << ", "
            << enemyOnScreen.y << ")";
    }
    // A finger put down on a coin in flight lands on the input surface: the run goes on.
    auto& events = run.world.GetSystem<engine::EventSystem>();
    const engine::Vector2 onCoin = ScreenCentre(*coins.front());
    const engine::Graphic* hit = events.Raycast(run.world, onCoin);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->sceneObject().name(), "InputSurface");
    const std::size_t downs = run.rec->Count("OnInputDown");
    run.StepUntil([&] { return run.rec->Count("OnWhipEnd") > 0; }, 60);
    run.Press(onCoin);
    EXPECT_EQ(run.rec->Count("OnInputDown"), downs + 1);
}

TEST(ContentMends, AWhipRightAfterAnotherSwingsOnTime) {
    GameSession run;
    run.Press();
    run.Step(30);
    run.Release();
    ASSERT_TRUE(run.StepUntil([&] { return run.rec->Count("OnWhipEnd") > 0; }, 60));
    // Tap again at once: the whip state starts over, and its swing comes 0.1 s after the start.
    run.Press();
    run.Release();
    const RunRecorder::Raise* second = nullptr;
    for (const RunRecorder::Raise& r : run.rec->raises)
        if (r.event == "OnWhipStart") second = &r;
    ASSERT_EQ(run.rec->Count("OnWhipStart"), 2u);
    auto swings = [&] {
        const std::vector<std::string> sounds = run.Sounds("oneshot");
        return std::count(sounds.begin(), sounds.end(), "SFX:swing");
    };
    const std::int64_t start = second->frame;
    ASSERT_TRUE(run.StepUntil([&] { return swings() == 2; }, 60));
    EXPECT_NEAR(static_cast<double>(run.world.frameCount() - start), 0.1 * 60.0, 1.0);
}

TEST(ContentMends, TheCutTriggerCoversTheWholeHair) {
    GameSession run;
    for (int i = 0; i < 9; ++i) run.scene.hair->ExtendHair();
    ASSERT_FLOAT_EQ(run.hairLength(), 1.0f);
    const auto* box = run.scene.hairCut->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->size().z, 11.0f);
    // A saw swung in 10.5 units behind the head, near the tip of a full hair, cuts it there.
    engine::SceneObject& saw = run.world.Instantiate(engine::SceneFile::LoadTemplate(run.world, "templates/saw.json"));
    const engine::Vector3 head = run.scene.hair->transform().position();
    saw.transform().SetPosition({head.x + 3.0f, head.y, head.z - 10.5f});
    run.Step(2);
    saw.transform().SetPosition({head.x, head.y, head.z - 10.5f});
    run.Step(2);
    EXPECT_NEAR(run.hairLength(), 10.5f / 11.0f, 1e-4f);
}

TEST(ContentMends, TheHairTipMarkerStaysOnTheChosenManDuringTheWalk) {
    GameSession run;
    ASSERT_TRUE(run.KeepLeftToTheFinish());
    const RunRecorder::Raise* arrived = run.rec->First("OnPlayerReachEndScenePosition");
    ASSERT_NE(arrived, nullptr);
    const int man = std::clamp(static_cast<int>(arrived->hairLength * 6.0f), 0, 5);
    const engine::Vector3 tip = run.scene.hairTip->position();
    const engine::Vector3 target = run.scene.multiplierMen.at(static_cast<std::size_t>(man))->position();
    EXPECT_LT(engine::Vector3::Distance(tip, target), 1e-4f) << "the marker walked off with the player";
}

TEST(ContentMends, AThousandReloadsLeaveAsManyObjectsAsTheFirst) {
    engine::LogCapture log;
    engine::World world;
    RegisterContentScenes(world, {});
    ASSERT_TRUE(world.LoadSceneNow(kLevelSceneName));
    world.Step(1.0f / 60.0f);
    const std::size_t firstLoad = world.objectCount();
    // The first reload keeps the services that survive loads (their objects stay beside the
    // level's own copies, whose components step aside); from then on every reload is the same.
    world.LoadScene(kLevelSceneName);
    world.Step(1.0f / 60.0f);
    const std::size_t afterFirstReload = world.objectCount();
    std::size_t survivors = 0;
    for (const engine::SceneObject* root : world.survivorScene().roots()) {
        std::function<void(const engine::SceneObject&)> count = [&](const engine::SceneObject& o) {
            ++survivors;
            for (const engine::Transform* child : o.transform().children()) count(child->sceneObject());
        };
        count(*root);
    }
    EXPECT_EQ(afterFirstReload, firstLoad + survivors);
    for (int i = 1; i < 1000; ++i) {
        world.LoadScene(kLevelSceneName);
        world.Step(1.0f / 60.0f);
    }
    EXPECT_EQ(world.objectCount(), afterFirstReload) << "a reload leaks objects";
    RecordProperty("live_objects_first_load", static_cast<int>(firstLoad));
    RecordProperty("live_objects_after_1000_reloads", static_cast<int>(world.objectCount()));
}

}  // namespace
}  // namespace game_scene
