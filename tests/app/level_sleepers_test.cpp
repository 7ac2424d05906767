// Animators far down the runway sleep (engine/animation/animator_system.h), and so do the
// routines of far enemies and razors (level/routine_sleepers.h), world labels and signs; all wake
// exactly as if they had run all along: the level played by the bot with sleepers and by an
// unculled twin in which none sleeps stands the same, frame by frame, to the end scene and past it.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "app/autoplay_bot.h"
#include "app/game_level.h"
#include "bench/level_session.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_system.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/services/random.h"
#include "engine/ui/event_system.h"
#include "engine/ui/world_label_system.h"
#include "level/billboard_system.h"
#include "level/razor_obstacle.h"
#include "level/routine_sleepers.h"

namespace {

constexpr int kFrames = 75 * 60;  // past the finish and into the end scene

struct Hash {
    std::uint64_t value = 1469598103934665603ull;
    void Add(std::uint32_t p_word) {
        value ^= p_word;
        value *= 1099511628211ull;
    }
    void Add(float p_number) { Add(std::bit_cast<std::uint32_t>(p_number)); }
    void Add(engine::Vector3 p_v) {
        Add(p_v.x);
        Add(p_v.y);
        Add(p_v.z);
    }
};

struct Played {
    std::vector<std::uint64_t> frames;  // every object's placement and every animator's state
    std::size_t mostAsleep = 0;
    std::size_t mostRoutinesAsleep = 0;  // enemies' walks and razors' sweeps
    std::size_t mostRazorsAsleep = 0;
    std::size_t mostLabelsAsleep = 0;
    std::size_t mostSignsAsleep = 0;
};

Played Play(bool p_sleep) {
    bench::Services services;
    engine::Random::InitState(7);

    Played played;
    app::GameLevel level;
    app::AutoplayBot bot;
    bench::Finger finger;
    engine::World world;
    app::RegisterContentScenes(world, {.onLevelLoaded = [&level](const app::GameLevel& p_level) { level = p_level; }});
    EXPECT_TRUE(world.LoadSceneNow(app::kLevelSceneName));
    auto& animators = world.GetSystem<engine::AnimatorSystem>();
    animators.SetSleepAllowed(p_sleep);
    auto& routines = world.GetSystem<RoutineSleepers>();
    routines.SetSleepAllowed(p_sleep);
    auto& labels = world.GetSystem<engine::WorldLabelSystem>();
    labels.SetSleepAllowed(p_sleep);
    auto& signs = world.GetSystem<BillboardSystem>();
    signs.SetSleepAllowed(p_sleep);
    // A near far clip in both plays, so that signs sleep on a runway this short.
    engine::Camera::main(world)->farClip = 50.0f;
    auto& events = world.GetSystem<engine::EventSystem>();
    for (int frame = 0; frame < kFrames; ++frame) {
        finger.Apply(events, bot.Decide(level, bench::kFps, world.timeAsDouble()));
        world.Step(bench::kDt);
        played.mostAsleep = std::max(played.mostAsleep, animators.sleeperCount());
        played.mostRoutinesAsleep = std::max(played.mostRoutinesAsleep, routines.sleeperCount());
        const auto razorsAsleep =
            std::count_if(level.razors.begin(), level.razors.end(), [](const auto& r) { return r && r->asleep(); });
        played.mostRazorsAsleep = std::max(played.mostRazorsAsleep, static_cast<std::size_t>(razorsAsleep));
        played.mostLabelsAsleep = std::max(played.mostLabelsAsleep, labels.sleeperCount());
        played.mostSignsAsleep = std::max(played.mostSignsAsleep, signs.sleeperCount());
        // A sleeper's clock is read only now and then, so that most wake after a long sleep.
        const bool readClocks = frame % 97 == 0;
        Hash h;
        world.ForEachObject([&](engine::SceneObject& o) {
            const engine::Transform& t = o.transform();
            h.Add(t.localPosition());
            const engine::Quaternion r = t.localRotation();
            h.Add(r.x), h.Add(r.y), h.Add(r.z), h.Add(r.w);
            h.Add(o.activeInHierarchy() ? 1u : 0u);
            if (const auto* a = o.GetComponent<engine::Animator>()) {
                h.Add(static_cast<std::uint32_t>(a->currentState()));
                if (readClocks) h.Add(a->normalizedTime());
            }
        });
        played.frames.push_back(h.value);
    }
    return played;
}

TEST(LevelSleepers, ARunWithItsFarPiecesAsleepStandsFrameByFrameAsItsUnculledTwin) {
    const Played twin = Play(false);
    const Played sleeping = Play(true);
    EXPECT_EQ(twin.mostAsleep, 0u);
    EXPECT_GT(sleeping.mostAsleep, 10u);  // the runway's far figures did sleep
    EXPECT_EQ(twin.mostRoutinesAsleep, 0u);
    EXPECT_GT(sleeping.mostRoutinesAsleep, sleeping.mostRazorsAsleep);  // and the far enemies' walks
    EXPECT_EQ(twin.mostRazorsAsleep, 0u);
    EXPECT_GT(sleeping.mostRazorsAsleep, 0u);  // and the far razors' sweeps
    EXPECT_EQ(twin.mostLabelsAsleep + twin.mostSignsAsleep, 0u);
    EXPECT_GT(sleeping.mostLabelsAsleep, 0u);  // the far signs' labels
    EXPECT_GT(sleeping.mostSignsAsleep, 0u);   // and the signs themselves
    ASSERT_EQ(sleeping.frames.size(), twin.frames.size());
    for (std::size_t i = 0; i < twin.frames.size(); ++i) ASSERT_EQ(sleeping.frames[i], twin.frames[i]) << "frame " << i;
}

}  // namespace
