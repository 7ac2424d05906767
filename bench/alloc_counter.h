#pragma once
// Counts heap allocations made through the global operator new, so that benchmarks can report
// an `allocs` counter per iteration. The replacement operators live in alloc_counter.cpp.
#include <cstdint>

namespace bench {
std::uint64_t AllocationCount();
}

// Reports allocations per iteration made by the benchmark's timed loop:
//   AllocScope allocs(state); for (auto _ : state) {...}   // counter set when the scope ends
#include <benchmark/benchmark.h>
namespace bench {
class AllocScope {
public:
    explicit AllocScope(benchmark::State& state) : m_state(state), m_start(AllocationCount()) {}
    ~AllocScope() {
        const double n = static_cast<double>(AllocationCount() - m_start);
        m_state.counters["allocs"] = benchmark::Counter(n, benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State& m_state;
    std::uint64_t m_start;
};
}  // namespace bench
