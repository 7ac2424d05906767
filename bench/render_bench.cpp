// The renderer drawing a frame of the game as the autoplay plays it (the run stepped to mid-level:
// player, hair, pickups, enemies, HUD), into an offscreen EGL context at phone sizes. Mesa's
// software rasteriser takes its thread count from LP_NUM_THREADS, read when the context is made:
// run once as is (all threads) and once with LP_NUM_THREADS=1. The fourth argument switches the
// renderer's savings (culling, coarse round meshes) off (0) or on (1). The third is the
// multisampling (4 as in the captures, 1 for the cheapest frame). Reports draw calls, meshes
// and their triangles submitted per frame, and the meshes left out (past the fog, out of view).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/game_session.h"
#include "engine/render/render_system.h"
#include "platform/gl/gl_context.h"
#include "platform/gl/gl_renderer.h"

namespace {

void BM_RenderFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    const int samples = static_cast<int>(state.range(2));
    const bool savings = state.range(3) != 0;
    std::string error;
    auto context = platform::GlContext::CreateHeadless({width, height, samples}, error);
    if (!context) {
        state.SkipWithError(("no headless GL: " + error).c_str());
        return;
    }
    auto renderer = std::make_unique<platform::GlRenderer>();
    if (!renderer->Init({}, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    renderer->SetTargetSize(width, height);
    if (!savings) {
        renderer->SetCulling(false);
        renderer->SetOutlineErrorPixels(0.0f);
    }
    app::Options options;
    options.headless = true;
    options.autoplay = true;
    options.dataDir = std::filesystem::temp_directory_path() / "hairwhip-bench-render";
    {
        app::GameSession session(options);
        while (session.world().timeAsDouble() < 8.0 && !session.Done()) session.Step(1.0f / 60.0f);
        auto& render = session.world().GetSystem<engine::RenderSystem>();
        for (auto _ : state) {
            renderer->RenderFrame(session.world(), render);
            context->Finish();  // the frame drawn, not just queued
        }
        state.counters["drawCalls"] = renderer->lastFrame().drawCalls;
        state.counters["meshes"] = renderer->lastFrame().meshes;
        state.counters["triangles"] = renderer->lastFrame().meshTriangles;
        state.counters["culled"] = renderer->lastFrame().culledMeshes;
    }
    renderer.reset();
    context.reset();
    std::filesystem::remove_all(options.dataDir.value());
}
BENCHMARK(BM_RenderFrame)
    ->ArgNames({"w", "h", "samples", "savings"})
    ->Args({540, 960, 4, 0})
    ->Args({540, 960, 4, 1})
    ->Args({540, 960, 2, 1})
    ->Args({540, 960, 1, 1})
    ->Args({1080, 1920, 4, 0})
    ->Args({1080, 1920, 4, 1})
    ->Args({1080, 1920, 2, 1})
    ->Args({1080, 1920, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
