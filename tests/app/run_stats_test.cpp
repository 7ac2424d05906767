// The per-run counts of the summary, from real runs of the walkthrough level (content/levels/
// walkthrough.txt): they count what came of each act, and each run counts only its own.
#include <gtest/gtest.h>

#include <functional>

#include "app/game_level.h"
#include "app/run_stats.h"
#include "engine/audio/null_audio_device.h"
#include "engine/services/log.h"
#include "engine/services/publisher_sdk.h"
#include "engine/services/settings_store.h"
#include "engine/ui/event_system.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kLanePixels = 210.0f;  // one lane sideways

class RunStatsTest : public ::testing::Test {
protected:
    RunStatsTest() {
        m_previousStore = engine::SettingsStore::SetCurrent(&store);
        m_previousSdk = engine::PublisherSdk::SetCurrent(&sdk);
        engine::AudioDevice::SetCurrent(&audio);
        world = std::make_unique<engine::World>();
        app::RegisterContentScenes(*world, {.levelFile = "scenes/Walkthrough.json",
                                            .onLevelLoaded = [this](const app::GameLevel& p_level) {
                                                level = p_level;
                                                stats.BeginRun(level, 0);
                                            }});
        Load();
    }
    ~RunStatsTest() override {
        world.reset();  // before the counts, whose handlers sit on the level's player
        engine::AudioDevice::SetCurrent(nullptr);
        engine::PublisherSdk::SetCurrent(m_previousSdk);
        engine::SettingsStore::SetCurrent(m_previousStore);
    }

    // A (re)load of the level, as PLAY, RETRY and NEXT do: a new run.
    void Load() {
        ASSERT_TRUE(world->LoadSceneNow("Game_Scene"));
        ASSERT_TRUE(level.player);
        Step();
    }
    void Step(int p_frames = 1) {
        for (int i = 0; i < p_frames; ++i) {
            world->Step(kDt);
            stats.Refresh(level, 0);
        }
    }
    float z() const { return level.player->transform().position().z; }
    void RunTo(float p_z) {
        for (int i = 0; i < 3000 && z() < p_z; ++i) Step();
        ASSERT_GE(z(), p_z);
    }
    void Press() {
        events().PointerDown(0, m_finger);
        Step();
    }
    void Release() {
        events().PointerUp(0, m_finger);
        Step();
    }
    void Drag(float p_dx) {
        m_finger.x += p_dx;
        events().PointerMove(0, m_finger);
        Step();
    }
    const app::RunRecord& run(std::size_t p_index) const { return stats.runs().at(p_index); }

    engine::NullAudioDevice audio;
    engine::MemorySettingsStore store;
    engine::RecordingPublisherSdk sdk;
    engine::LogCapture log;
    app::GameLevel level;
    app::RunStats stats;
    std::unique_ptr<engine::World> world;

private:
    engine::EventSystem& events() { return world->GetSystem<engine::EventSystem>(); }
    engine::Vector2 m_finger{540, 700};
    engine::SettingsStore* m_previousStore = nullptr;
    engine::PublisherSdk* m_previousSdk = nullptr;
};

TEST_F(RunStatsTest, ARunCountsWhatCameOfItsWhipsAndBladesAndTheNextRunStartsFromNothing) {
    Press();
    // A whip at z 15.5 reaches the enemy at 20 and the wall at 22.
    RunTo(15.5f);
    Release();
    Step(40);
    Press();
    // A whip cancelled: the next press is held past its tap window before the strike.
    RunTo(24.0f);
    Release();
    Press();
    Step(40);
    // Out of the centre lane before the saw at z 36 (the hair is 0.5 long, 5.5 units)...
    RunTo(32.0f);
    Drag(kLanePixels);
    // ...and back in while the saw lies 4.5 units behind: a cut, to 4.5 / 11.
    RunTo(40.5f);
    const float beforeCut = level.hair->normalizedLength();
    Drag(-kLanePixels);
    Step(2);  // the contact is found in the next frame's physics step
    const float afterCut = level.hair->normalizedLength();
    EXPECT_LT(afterCut, beforeCut);
    // Out and back in with the saw 9 units behind, past the tip: a graze that cuts nothing.
    RunTo(44.5f);
    Drag(kLanePixels);
    Step(10);
    const float beforeGraze = level.hair->normalizedLength();
    Drag(-kLanePixels);
    Step(10);
    EXPECT_EQ(level.hair->normalizedLength(), beforeGraze);

    const app::RunRecord& first = run(0);
    EXPECT_EQ(first.whips, 1);
    EXPECT_EQ(first.whipsCancelled, 1);
    EXPECT_EQ(first.enemies, 1);
    EXPECT_EQ(first.walls, 1);
    EXPECT_EQ(first.cuts, 1);
    EXPECT_EQ(first.grazes, 1);
    EXPECT_EQ(first.pickups, 6);  // z 5, 10, 26, 30 in the centre, 40 and 44 on the right

    // RETRY: the new level's walls stand, whatever became of the last one's, and count when struck.
    Load();
    Step(30);
    ASSERT_EQ(stats.runs().size(), 2u);
    EXPECT_EQ(run(1).walls, 0);
    EXPECT_EQ(run(1).whips + run(1).whipsCancelled + run(1).enemies + run(1).cuts + run(1).grazes + run(1).pickups, 0);
    Press();
    RunTo(15.5f);
    Release();
    Step(40);
    EXPECT_EQ(run(1).walls, 1);
    EXPECT_EQ(run(1).whips, 1);
    EXPECT_EQ(run(0).walls, 1);  // the first run's record stays as it was
}

}  // namespace
