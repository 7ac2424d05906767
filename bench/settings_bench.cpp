// Saving the settings from a frame: what the frame pays for a changed coin total when the
// writer writes and syncs on its own thread (BM_SettingsSaveInFrame), against waiting for the
// write as a frame once did (BM_SettingsFlush). The file lives in the working folder, so the
// sync reaches a real disk rather than a memory file system.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "alloc_counter.h"
#include "engine/services/settings_store.h"

namespace {

class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (std::filesystem::current_path() / "hairwhip-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
    }
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    std::filesystem::path file() const { return m_path / "settings.json"; }

private:
    std::filesystem::path m_path;
};

// Per call: the worst time, and how many calls out of a million took over 1 ms (on a busy
// machine the scheduler alone makes a few; the in-memory store shows that floor).
void SaveInFrame(benchmark::State& state, engine::SettingsStore& store) {
    std::int32_t coins = 0;
    store.SetInt("CoinsCount", ++coins);
    store.Flush();  // the writer is running and the folder exists
    double worst = 0.0;
    std::int64_t slow = 0;
    {
        bench::AllocScope allocs(state);
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            store.SetInt("CoinsCount", ++coins);
            store.Save();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            worst = std::max(worst, seconds);
            slow += seconds > 1e-3 ? 1 : 0;
        }
    }
    state.counters["worst_us"] = worst * 1e6;
    state.counters["over_1ms_per_M"] = static_cast<double>(slow) * 1e6 / static_cast<double>(state.iterations());
    store.Flush();
}

void BM_SettingsSaveInFrame(benchmark::State& state) {
    BenchFolder folder;
    engine::FileSettingsStore store(folder.file());
    SaveInFrame(state, store);
}
BENCHMARK(BM_SettingsSaveInFrame);

void BM_SettingsSaveInMemory(benchmark::State& state) {
    engine::MemorySettingsStore store;
    SaveInFrame(state, store);
}
BENCHMARK(BM_SettingsSaveInMemory);

void BM_SettingsFlush(benchmark::State& state) {
    BenchFolder folder;
    engine::FileSettingsStore store(folder.file());
    std::int32_t coins = 0;
    for (auto _ : state) {
        store.SetInt("CoinsCount", ++coins);
        store.Flush();
    }
}
BENCHMARK(BM_SettingsFlush)->Unit(benchmark::kMicrosecond);

}  // namespace
