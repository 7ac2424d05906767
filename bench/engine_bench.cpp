// Engine core against plain C++ doing the same work: event raises, routine resumes and one
// world frame over many behaviours. Each reports heap allocations per iteration ("allocs").
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#ifdef HAIRWHIP_HAVE_BOOST
#include <boost/signals2/signal.hpp>
#endif

#include "alloc_counter.h"
#include "engine/events/static_event.h"
#include "engine/scene/world.h"

namespace {

// Receiver for the event benchmarks. Its work is a single addition, so the time measured is mostly
// the cost of reaching it.
struct Counter {
    int value = 0;
    void Add(int n) { value += n; }
};

// Global, so it outlives each benchmark run and keeps whatever subscriptions a run leaves behind.
engine::StaticEvent<int> g_event{"Bench.OnEvent"};

void BM_StaticEventRaise(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<Counter> receivers(static_cast<std::size_t>(n));
    // The event is given the address of each element, so receivers must not be resized while
    // subscribed.
    for (Counter& c : receivers) g_event.Subscribe<&Counter::Add>(&c);
    {
        // The inner block ends the allocation count right after the loop, leaving subscribing and
        // unsubscribing out of it.
        bench::AllocScope allocs(state);
        for (auto _ : state) g_event.Raise(1);
    }
    // The receivers die with this function but the event does not. Without this, a later run would
    // raise into destroyed counters.
    for (Counter& c : receivers) g_event.Unsubscribe<&Counter::Add>(&c);
    benchmark::DoNotOptimize(receivers.data());
}
BENCHMARK(BM_StaticEventRaise)->Arg(1)->Arg(8)->Arg(64);

void BM_StdFunctionRaise(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<Counter> receivers(static_cast<std::size_t>(n));
    std::vector<std::function<void(int)>> handlers;
    // Each handler refers to its counter by reference, so receivers must keep its size. The list
    // is filled before the allocation count starts, which keeps its growth out of the result.
    for (Counter& c : receivers) handlers.emplace_back([&c](int v) { c.Add(v); });
    bench::AllocScope allocs(state);
    for (auto _ : state)
        for (auto& h : handlers) h(1);
    benchmark::DoNotOptimize(receivers.data());
}
BENCHMARK(BM_StdFunctionRaise)->Arg(1)->Arg(8)->Arg(64);

#ifdef HAIRWHIP_HAVE_BOOST
void BM_BoostSignals2Raise(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<Counter> receivers(static_cast<std::size_t>(n));
    boost::signals2::signal<void(int)> signal;
    // No disconnecting is needed here: the signal is local and, declared after receivers, is
    // destroyed before them.
    for (Counter& c : receivers) signal.connect([&c](int v) { c.Add(v); });
    bench::AllocScope allocs(state);
    for (auto _ : state) signal(1);
    benchmark::DoNotOptimize(receivers.data());
}
BENCHMARK(BM_BoostSignals2Raise)->Arg(1)->Arg(8)->Arg(64);
#endif

// ---- Routines ------------------------------------------------------------------------------

constexpr int kRoutines = 10000;

// Owner of the routines under test. Loop never finishes, so each resume does one increment and
// suspends again, leaving almost nothing but the cost of resuming.
class Waiter : public engine::Behaviour {
    ENGINE_COMPONENT(Waiter, engine::Behaviour)
public:
    long steps = 0;
    engine::Routine Loop() {
        while (true) {
            ++steps;
            co_await engine::NextFrame{};
        }
    }
};
ENGINE_DEFINE_COMPONENT(Waiter, "Bench.Waiter")
void Waiter::Reflect(engine::TypeBuilder<Waiter>&) {}

void BM_RoutineResume(benchmark::State& state) {
    engine::World world;
    world.CreateScene("Bench");
    auto* owner = world.CreateObject("Owner").AddComponent<Waiter>();
    // All routines belong to one owner and add to the same steps, just as the hand-written
    // machines share one counter.
    for (int i = 0; i < kRoutines; ++i) owner->StartRoutine(owner->Loop());
    // Rises by one with each pass, so that routines waiting for the next frame come due again
    // every time.
    std::int64_t frame = 1;
    world.routines().Pass(frame++, 0.0);  // settle the start order once
    {
        bench::AllocScope allocs(state);
        for (auto _ : state) world.routines().Pass(frame++, 0.0);
    }
    // One item is one routine resume, which makes the rate comparable with the state machine's.
    state.SetItemsProcessed(state.iterations() * kRoutines);
    benchmark::DoNotOptimize(owner->steps);
}
BENCHMARK(BM_RoutineResume);

// The same loop written by hand as a state machine: a scheduler entry per machine holding its
// step function (machines of different kinds share one list, as routines do), a due check,
// a switch on the resume point, the count, and the next wait.
struct Machine {
    // 0 before the first step, 1 once the machine has stopped at its wait.
    int resumePoint = 0;
    std::uint8_t wakeKind = 0;  // what a routine's frame keeps: wait kind, frame and time, owner
    std::int64_t wakeFrame = 0;
    double wakeTime = 0.0;
    long* steps = nullptr;
};
using StepFn = void (*)(Machine&, std::int64_t frame);

// Kept out of line so that each step stays a real call through the entry's function pointer.
[[gnu::noinline]] void LoopMachine(Machine& m, std::int64_t frame) {
    switch (m.resumePoint) {
        // The first entry and a resume share one body because the loop has a single wait, with
        // nothing before it but the count.
        case 0:
        case 1:
            ++*m.steps;
            m.wakeFrame = frame + 1;
            m.resumePoint = 1;
            break;
        default: break;
    }
}

void BM_StateMachineResume(benchmark::State& state) {
    long steps = 0;
    struct Entry {
        StepFn step;
        Machine* machine;
    };
    // All machines start with wakeFrame 0 and so are due at frame 1. That step sets wakeFrame to
    // 2, the frame counter then moves to 2, and every machine is due again in each iteration.
    std::vector<Machine> machines(kRoutines, Machine{0, 0, 0, 0.0, &steps});
    std::vector<Entry> entries;
    // Entries point into machines, which must therefore not grow from here on.
    for (Machine& m : machines) entries.push_back({&LoopMachine, &m});
    std::int64_t frame = 1;
    {
        bench::AllocScope allocs(state);
        for (auto _ : state) {
            for (const Entry& e : entries)
                if (e.machine->wakeFrame <= frame) e.step(*e.machine, frame);
            ++frame;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRoutines);
    benchmark::DoNotOptimize(steps);
}
BENCHMARK(BM_StateMachineResume);

// ---- One frame over many behaviours --------------------------------------------------------

constexpr int kBehaviours = 10000;

// Smallest useful behaviour: one increment per update, so a world step over many of them shows the
// world's own cost per object.
class Spinner : public engine::Behaviour {
    ENGINE_COMPONENT(Spinner, engine::Behaviour)
public:
    long updates = 0;
    void OnUpdate() override { ++updates; }
};
ENGINE_DEFINE_COMPONENT(Spinner, "Bench.Spinner")
void Spinner::Reflect(engine::TypeBuilder<Spinner>&) {}

void BM_WorldStep10k(benchmark::State& state) {
    engine::World world;
    world.CreateScene("Bench");
    std::vector<Spinner*> spinners;
    for (int i = 0; i < kBehaviours; ++i) spinners.push_back(world.CreateObject("S").AddComponent<Spinner>());
    // Done before timing starts, so that this one-time work stays out of both the time and the
    // allocation count.
    world.Step(1.0f / 60.0f);  // runs OnStart once
    {
        bench::AllocScope allocs(state);
        for (auto _ : state) world.Step(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * kBehaviours);
    benchmark::DoNotOptimize(spinners.front()->updates);
}
BENCHMARK(BM_WorldStep10k);

// The plain loop over the same objects: one virtual update call each, nothing else.
void BM_VirtualCallLoop10k(benchmark::State& state) {
    engine::World world;
    world.CreateScene("Bench");
    std::vector<engine::Behaviour*> objects;
    // Held as Behaviour pointers so that the loop calls OnUpdate through the base class. The world
    // is never stepped here; it only creates and owns the objects.
    for (int i = 0; i < kBehaviours; ++i) objects.push_back(world.CreateObject("S").AddComponent<Spinner>());
    // Lets the pointers escape, so the optimiser cannot rely on knowing the objects' type and turn
    // the virtual calls into direct ones.
    benchmark::DoNotOptimize(objects.data());
    {
        bench::AllocScope allocs(state);
        for (auto _ : state)
            for (engine::Behaviour* o : objects) o->OnUpdate();
    }
    // One item is one update call, the same unit as in the world step benchmark, so the two rates
    // can be set side by side.
    state.SetItemsProcessed(state.iterations() * kBehaviours);
    benchmark::DoNotOptimize(objects.front());
}
BENCHMARK(BM_VirtualCallLoop10k);

}  // namespace
