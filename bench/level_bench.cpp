// The real level, with what lies along its runway repeated K times end to end (K = 1, 10, 100):
// the logic cost of one frame of an autoplayed run and the heap allocations per frame. A long
// level must cost per frame about what a short one does: only what is near the player works.
//
// The level is loaded as the game loads it ("Game_Scene"); its runway content is then cloned
// with Instantiate, each copy one span further along z, and the finish with the end of the
// level moves behind the last copy. So the benchmark leans only on the level's object names
// (LevelSeam below), not on how the level is put together.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "alloc_counter.h"
#include "app/autoplay_bot.h"
#include "app/demo_level.h"
#include "engine/services/random.h"
#include "engine/ui/event_system.h"
#include "level_session.h"

namespace {

constexpr int kWarmupFrames = 60;     // the first second: pools and buffers find their sizes
constexpr int kMeasuredFrames = 600;  // ten seconds of running, all before the first finish
constexpr int kMaxWarmupFrames = 60 * 60;
constexpr std::uint64_t kSeed = 7;

// What the benchmark needs to know of the level.
struct LevelSeam {
    static constexpr std::string_view kRunway = "Runway";            // its children are the content
    static constexpr std::string_view kFinish = "Finish";            // stays one, at the very end
    static constexpr std::string_view kEnd = "EndSceneDirector";     // the end spot and the men
    static constexpr float kSpan = app::kFinishZ;                    // one copy's length along z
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

// Lays K - 1 more copies of the runway's content behind the first; the bot hears of the copied
// pickups as it hears of the level's own.
void MultiplyContent(engine::World& p_world, app::DemoLevel& p_level, app::AutoplayBot& p_bot, int p_copies) {
    engine::SceneObject* runway = Root(p_world, LevelSeam::kRunway);
    if (!runway) return;
    std::vector<engine::SceneObject*> content;
    engine::SceneObject* finish = nullptr;
    for (engine::Transform* child : runway->transform().children()) {
        if (child->sceneObject().name() == LevelSeam::kFinish)
            finish = &child->sceneObject();
        else
            content.push_back(&child->sceneObject());
    }
    for (int k = 1; k < p_copies; ++k) {
        const float dz = LevelSeam::kSpan * static_cast<float>(k);
        for (engine::SceneObject* original : content) {
            const engine::Transform& t = original->transform();
            engine::SceneObject& copy = p_world.Instantiate(*original, t.position() + engine::Vector3(0, 0, dz),
                                                            t.rotation(), &runway->transform());
            std::vector<HairCollectible*> pickups;
            copy.GetComponentsInChildren(pickups, true);
            for (HairCollectible* pickup : pickups) p_level.hairPickups.emplace_back(pickup);
        }
    }
    const float end = LevelSeam::kSpan * static_cast<float>(p_copies - 1);
    if (finish) Shift(*finish, end);
    p_bot.SetFinishZ(LevelSeam::kSpan + end);
    if (engine::SceneObject* director = Root(p_world, LevelSeam::kEnd)) Shift(*director, end);
}

void RunLevelFrames(benchmark::State& state, float p_startZ) {
    const int copies = static_cast<int>(state.range(0));
    bench::Services services;
    engine::Random::InitState(kSeed);
    app::DemoLevel level;
    app::AutoplayBot bot;
    bench::Finger finger;
    engine::World world;
    world.RegisterScene(app::kLevelSceneName, [&level](engine::World& w) { level = app::BuildGameScene(w); });
    if (!world.LoadSceneNow(app::kLevelSceneName)) {
        state.SkipWithError("\"Game_Scene\" did not load");
        return;
    }
    MultiplyContent(world, level, bot, copies);
    auto& events = world.GetSystem<engine::EventSystem>();
    auto frame = [&] {
        finger.Apply(events, bot.Decide(level, bench::kFps));
        world.Step(bench::kDt);
    };
    // The first second, then on until the runner reaches p_startZ.
    for (int i = 0; i < kMaxWarmupFrames && (i < kWarmupFrames || level.player->transform().position().z < p_startZ); ++i)
        frame();
    const float startZ = level.player->transform().position().z;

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
    state.counters["from_z"] = startZ;
    state.counters["to_z"] = level.player->transform().position().z;
}

// Ten seconds from the first second of the run: the first copy.
void BM_LevelFrame(benchmark::State& state) { RunLevelFrames(state, 0.0f); }
BENCHMARK(BM_LevelFrame)->Arg(1)->Arg(10)->Arg(100)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

// Ten seconds into the second copy, once the first has shown every kind of event: pools hold
// their effects and buffers their sizes, so a steady frame allocates nothing.
void BM_LevelFrameSecondLap(benchmark::State& state) { RunLevelFrames(state, LevelSeam::kSpan + 3.0f); }
BENCHMARK(BM_LevelFrameSecondLap)->Arg(10)->Arg(100)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
