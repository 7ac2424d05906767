// What the ghost of the best run costs a frame: a shipped replay's run played by a session,
// without a ghost (0) and racing the ghost of the same run (1). A frame with the ghost is the
// player's step plus at most one step of the ghost's world; the counters say how many ghost
// steps a frame took and how many of the ghost's renderers the player's frame draws over its own.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "app/game_session.h"
#include "engine/render/render_overlay.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWarmFrames = 600;       // past the start screen, into the run
constexpr int kMeasuredFrames = 2400;  // well before the run's end scene

app::Options ReplayOptions(const fs::path& p_data, bool p_ghost) {
    app::Options o;
    o.headless = true;
    o.maxSeconds = 150;
    o.dataDir = p_data;
    o.ghost = p_ghost;
    o.input = app::DefaultContentDir() / "replays" / "end_scene_3.json";
    return o;
}

void BM_GhostFrame(benchmark::State& p_state) {
    const bool ghost = p_state.range(0) != 0;
    const fs::path data = fs::temp_directory_path() / ("hairwhip-ghost-bench-" + std::to_string(::getpid()));
    fs::remove_all(data);
    {
        // The run to race: kept as the best by a first play.
        app::GameSession first(ReplayOptions(data, false));
        while (!first.Done()) first.Step(first.FrameTime(1.0f / 60.0f));
    }
    {
        app::GameSession session(ReplayOptions(data, ghost));
        for (int i = 0; i < kWarmFrames; ++i) session.Step(session.FrameTime(1.0f / 60.0f));
        const std::size_t stepsBefore = session.race().ghost() ? session.race().ghost()->steps() : 0;
        for (auto _ : p_state) session.Step(session.FrameTime(1.0f / 60.0f));
        const app::GhostRun* run = session.race().ghost();
        p_state.counters["ghostStepsPerFrame"] =
            run ? static_cast<double>(run->steps() - stepsBefore) / static_cast<double>(p_state.iterations()) : 0.0;
        p_state.counters["overlayRenderers"] =
            run ? static_cast<double>(run->overlay().meshes.size() + run->overlay().strands.size()) : 0.0;
    }
    fs::remove_all(data);
}
BENCHMARK(BM_GhostFrame)->Arg(0)->Arg(1)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
