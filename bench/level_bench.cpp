// The real level, with what lies along its runway repeated K times end to end (K = 1, 10, 100):
// the logic cost of one frame of an autoplayed run and the heap allocations per frame. A long
// level must cost per frame about what a short one does: only what is near the player works.
//
// The level is loaded as the game loads it ("Game_Scene"); its runway content is then cloned
// with Instantiate, each copy one span further along z, and the end of the level (the finish,
// the end spot and the men) moves behind the last copy. So the benchmark leans only on the level's object names
// (LevelSeam below), not on how the level is put together.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "alloc_counter.h"
#include "app/autoplay_bot.h"
#include "app/game_level.h"
#include "engine/services/random.h"
#include "engine/ui/event_system.h"
#include "level_session.h"

namespace {

constexpr int kWarmupFrames = 60;     // the first second: pools and buffers find their sizes
constexpr int kMeasuredFrames = 600;  // ten seconds of running, all before the first finish
constexpr int kMaxWarmupFrames = 120 * 60;
constexpr std::uint64_t kSeed = 7;

// What the benchmark needs to know of the level.
struct LevelSeam {
    static constexpr std::string_view kRunway = "Level";    // its children are the runway's pieces
    static constexpr std::string_view kEnd = "EndingArea";  // the finish, the end spot and the men
};

engine::SceneObject* Root(engine::World& p_world, std::string_view p_name) {
    for (engine::Scene* scene : p_world.loadedScenes())
        for (engine::SceneObject* root : scene->roots())
            if (root->name() == p_name) return root;
    return nullptr;
}

void Shift(engine::SceneObject& p_object, float p_dz) {
    engine::Transform& t = p_object.transform();
    t.SetPosition(t.position() + engine::Vector3(0, 0, p_dz));
}

// Lays K - 1 more copies of the runway's content behind the first, moves the end behind the last,
// and finds the level again, so that the bot sees the copies as it sees the level's own pieces.
// Returns one copy's length.
float MultiplyContent(engine::World& p_world, app::GameLevel& p_level, int p_copies) {
    engine::SceneObject* runway = Root(p_world, LevelSeam::kRunway);
    if (!runway) return 0.0f;
    const float span = p_level.finishZ();  // one copy's length along z
    std::vector<engine::SceneObject*> content;
    for (engine::Transform* child : runway->transform().children()) content.push_back(&child->sceneObject());
    for (int k = 1; k < p_copies; ++k) {
        const float dz = span * static_cast<float>(k);
        for (engine::SceneObject* original : content) {
            const engine::Transform& t = original->transform();
            p_world.Instantiate(*original, t.position() + engine::Vector3(0, 0, dz), t.rotation(),
                                &runway->transform());
        }
    }
    if (engine::SceneObject* end = Root(p_world, LevelSeam::kEnd)) Shift(*end, span * static_cast<float>(p_copies - 1));
    p_level = app::FindGameLevel(p_world, p_world.GetSceneByName(app::kLevelSceneName));
    return span;
}

// p_lap: 0 measures from the first second of the run (the first copy); 1 from a few units into
// the second copy, once the first has shown every kind of event.
void RunLevelFrames(benchmark::State& state, int p_lap) {
    const int copies = static_cast<int>(state.range(0));
    bench::Services services;
    engine::Random::InitState(kSeed);
    app::GameLevel level;
    app::AutoplayBot bot;
    bench::Finger finger;
    engine::World world;
    app::RegisterContentScenes(world, {.onLevelLoaded = [&level](const app::GameLevel& p_level) { level = p_level; }});
    if (!world.LoadSceneNow(app::kLevelSceneName)) {
        state.SkipWithError("\"Game_Scene\" did not load");
        return;
    }
    const float span = MultiplyContent(world, level, copies);
    const float startZ = p_lap == 0 ? 0.0f : span * static_cast<float>(p_lap) + 3.0f;
    auto& events = world.GetSystem<engine::EventSystem>();
    auto frame = [&] {
        finger.Apply(events, bot.Decide(level, bench::kFps, world.timeAsDouble()));
        world.Step(bench::kDt);
    };
    // The first second, then on until the runner reaches the lap's start.
    for (int i = 0; i < kMaxWarmupFrames && (i < kWarmupFrames || level.player->transform().position().z < startZ); ++i)
        frame();
    const float fromZ = level.player->transform().position().z;

    std::int64_t framesAllocating = 0;
    {
        bench::AllocScope allocs(state);
        for (auto _ : state) {
            const std::uint64_t before = bench::AllocationCount();
            frame();
            framesAllocating += bench::AllocationCount() != before ? 1 : 0;
        }
    }
    state.counters["frames_allocating"] = static_cast<double>(framesAllocating);
    state.counters["pickups"] = static_cast<double>(level.hairPickups.size());
    state.counters["objects"] = static_cast<double>(world.objectCount());
    state.counters["from_z"] = fromZ;
    state.counters["to_z"] = level.player->transform().position().z;
}

void BM_LevelFrame(benchmark::State& state) { RunLevelFrames(state, 0); }
BENCHMARK(BM_LevelFrame)->Arg(1)->Arg(10)->Arg(100)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

// Ten seconds of the second copy: pools hold their effects and buffers their sizes, so a
// steady frame allocates nothing.
void BM_LevelFrameSecondLap(benchmark::State& state) { RunLevelFrames(state, 1); }
BENCHMARK(BM_LevelFrameSecondLap)->Arg(10)->Arg(100)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
