// The window loop's frame: a 30 second autoplay drawn into a real window at two sizes, split
// into logic (input and the session's step), rendering (the world's draws issued, and copied
// into the window when drawn offscreen) and presenting (the buffer swap: with the frame drawn
// straight into the window, the software rasteriser shades most of its pixels there). Reports
// p50 and p99 of each in milliseconds, and the heap allocations made while rendering after the
// first two seconds. Those include the GL driver's: the software rasteriser compiles a shader
// variant (with LLVM, through operator new) the first time a new combination of state is drawn.
//
// Needs an X display with room for a 1080 x 1920 window; the software rasteriser under Xvfb:
//   xvfb-run -a -s "-screen 0 1200x2000x24" build/bench/hairwhip_bench --benchmark_filter=WindowFrame
// Without a display each case is skipped with the reason.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "app/window_runner.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point p_from, Clock::time_point p_to) {
    return std::chrono::duration<double, std::milli>(p_to - p_from).count();
}

double Percentile(std::vector<double> p_values, double p_share) {
    if (p_values.empty()) return 0;
    std::sort(p_values.begin(), p_values.end());
    const auto at = static_cast<std::size_t>(p_share * static_cast<double>(p_values.size() - 1) + 0.5);
    return p_values[std::min(at, p_values.size() - 1)];
}

void BM_WindowFrame(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no X display (run under xvfb-run)");
        return;
    }
    constexpr int kFps = 60;
    constexpr int kFrames = 30 * kFps;
    constexpr int kWarmUpFrames = 2 * kFps;

    const auto dataDir = std::filesystem::temp_directory_path() / "hairwhip-window-bench";
    std::filesystem::remove_all(dataDir);
    app::Options options;
    options.autoplay = true;
    options.fps = kFps;
    options.fpsGiven = true;  // the same 30 s of play whatever the machine
    options.maxSeconds = 1e6;
    options.dataDir = dataDir;
    platform::WindowDef def;
    def.width = static_cast<int>(state.range(0));
    def.height = static_cast<int>(state.range(1));
    def.vsync = false;  // measure the work, not the display's rate
    def.resizable = false;

    std::vector<double> logic, render, present, frame;
    std::uint64_t renderAllocs = 0;
    for (auto _ : state) {
        std::string error;
        auto runner = app::WindowRunner::Open(options, def, error);
        if (!runner) {
            state.SkipWithError(error.c_str());
            return;
        }
        runner->SetPauseOnFocusLoss(false);  // a virtual X server moves the focus as it likes
        logic.clear();
        render.clear();
        present.clear();
        frame.clear();
        renderAllocs = 0;
        for (int i = 0; i < kFrames; ++i) {
            const auto t0 = Clock::now();
            runner->HandleInput();
            runner->Update();
            const auto t1 = Clock::now();
            const std::uint64_t allocsBefore = bench::AllocationCount();
            runner->Render();
            const std::uint64_t allocsAfter = bench::AllocationCount();
            const auto t2 = Clock::now();
            runner->Present();
            const auto t3 = Clock::now();
            if (i >= kWarmUpFrames) renderAllocs += allocsAfter - allocsBefore;
            logic.push_back(Ms(t0, t1));
            render.push_back(Ms(t1, t2));
            present.push_back(Ms(t2, t3));
            frame.push_back(Ms(t0, t3));
        }
        runner->Finish();
    }
    state.counters["logic_p50_ms"] = Percentile(logic, 0.5);
    state.counters["logic_p99_ms"] = Percentile(logic, 0.99);
    state.counters["render_p50_ms"] = Percentile(render, 0.5);
    state.counters["render_p99_ms"] = Percentile(render, 0.99);
    state.counters["present_p50_ms"] = Percentile(present, 0.5);
    state.counters["present_p99_ms"] = Percentile(present, 0.99);
    state.counters["frame_p50_ms"] = Percentile(frame, 0.5);
    state.counters["frame_p99_ms"] = Percentile(frame, 0.99);
    state.counters["render_allocs_after_2s"] = static_cast<double>(renderAllocs);
    std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_WindowFrame)->Args({540, 960})->Args({1080, 1920})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
