// One frame of the real level drawn by the GL ES renderer into a headless EGL context, at half
// and at full phone resolution, waited for to the last pixel. On Mesa's software rasteriser
// (llvmpipe) run it twice to compare one thread with all of them:
//   LP_NUM_THREADS=1 hairwhip_bench --benchmark_filter=RenderFrame
//   hairwhip_bench --benchmark_filter=RenderFrame
// Reports the frame's GL draw calls, and what they drew, next to the time.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "alloc_counter.h"
#include "app/demo_level.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/services/random.h"
#include "level_session.h"
#include "platform/gl/gl_context.h"
#include "platform/gl/gl_renderer.h"

namespace {

constexpr int kRunFrames = 240;  // four seconds into the run: the hair, pickups and HUD in view

void BM_RenderFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    std::string error;
    auto context = platform::GlContext::CreateHeadless({width, height}, error);
    if (!context) {
        state.SkipWithError(("no headless GL context: " + error).c_str());
        return;
    }
    auto renderer = std::make_unique<platform::GlRenderer>();
    if (!renderer->Init({}, error)) {
        state.SkipWithError(("the renderer did not start: " + error).c_str());
        return;
    }
    // The game lays out in phone pixels whatever the framebuffer; the renderer stretches.
    engine::Screen::SetSize(1080, 1920);
    renderer->SetTargetSize(width, height);

    bench::Services services;
    engine::Random::InitState(7);
    app::DemoLevel level;
    app::AutoplayBot bot;
    bench::Finger finger;
    {
        engine::World world;
        world.RegisterScene(app::kLevelSceneName, [&level](engine::World& w) { level = app::BuildGameScene(w); });
        if (!world.LoadSceneNow(app::kLevelSceneName)) {
            state.SkipWithError("\"Game_Scene\" did not load");
            return;
        }
        auto& events = world.GetSystem<engine::EventSystem>();
        for (int i = 0; i < kRunFrames; ++i) {
            finger.Apply(events, bot.Decide(level, bench::kFps));
            world.Step(bench::kDt);
        }
        auto& scene = world.GetSystem<engine::RenderSystem>();
        renderer->RenderFrame(world, scene);  // the first frame sizes the buffers
        context->Finish();
        {
            bench::AllocScope allocs(state);
            for (auto _ : state) {
                renderer->RenderFrame(world, scene);
                context->Finish();
            }
        }
        const platform::GlFrameStats& drawn = renderer->lastFrame();
        state.counters["draw_calls"] = drawn.drawCalls;
        state.counters["meshes"] = drawn.meshes;
        state.counters["strands"] = drawn.strands;
        state.counters["ui_quads"] = drawn.uiQuads;
        state.counters["glyphs"] = drawn.glyphs;
        state.counters["line_segments"] = drawn.lineSegments;
        state.counters["particles"] = drawn.particles;
        state.counters["samples"] = context->samples();
        state.SetLabel(context->glRenderer());
    }
    renderer.reset();  // before its context
}
BENCHMARK(BM_RenderFrame)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
