#pragma once
// Routines: C++20 coroutines that run over several frames, owned by a behaviour.
//
//   engine::Routine Blink() { while (true) { Toggle(); co_await engine::Seconds{0.5f}; } }
//   m_blink = StartRoutine(Blink());
//
// - A routine starts suspended; StartRoutine registers it with its owner and runs its first
//   step inside the call.
// - `co_await NextFrame{}` resumes in the next frame's routine pass; `co_await Seconds{s}`
//   resumes in the first pass whose game time is at least s after the await. Every wait lasts
//   at least until the next frame.
// - A routine ends when it returns, is stopped, or its owner is destroyed or becomes inactive;
//   it never outlives the `this` it captured. Write routines as member functions; never as
//   capturing lambdas, never with reference parameters that must outlive the first wait.
#include <cstddef>
#include <cstdint>
#include <limits>

#include "engine/coro.h"

namespace engine {

class Behaviour;

namespace detail {
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;
// The clock the awaitables read: frame number and game time of the frame being run, kept by
// the current world so that a wait costs no call.
struct RoutineClock {
    std::int64_t frame = 0;
    double time = 0.0;
};
inline RoutineClock g_routineClock;
}  // namespace detail

class Routine {
public:
    struct promise_type {
        // Never resumed before wakeFrame. Whoever resumes a routine sets it to the next frame
        // beforehand, so that a next-frame wait writes nothing; a timed wait adds kTimedWait to
        // it, which sends the routine past the pass's one compare to the check of wakeTime.
        static constexpr std::int64_t kTimedWait = std::int64_t{1} << 62;
        std::int64_t wakeFrame = 0;
        double wakeTime = 0.0;   // of a timed wait: resume once the game time reaches it
        std::uint32_t slot = 0;  // its scheduler entry
        bool running = false;    // its first step, run inside the start call, is on the stack
        bool over = false;       // it returned, or was stopped while running

        Routine get_return_object() noexcept {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept { over = true; }
        void unhandled_exception() noexcept;

        static void* operator new(std::size_t size) { return detail::AllocateRoutineFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { detail::FreeRoutineFrame(frame, size); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) noexcept : m_handle(h) {}
    Routine(Routine&& other) noexcept : m_handle(other.m_handle) { other.m_handle = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();  // destroys a routine that was never started

    // Hands the coroutine over to the scheduler.
    Handle Release() noexcept {
        Handle h = m_handle;
        m_handle = {};
        return h;
    }
    explicit operator bool() const noexcept { return static_cast<bool>(m_handle); }

private:
    Handle m_handle;
};

// Identifies one started routine for StopRoutine; empty when the routine ended at once.
struct RoutineHandle {
    std::uint32_t slot = 0;
    std::uint32_t serial = 0;
    explicit operator bool() const noexcept { return serial != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// Awaitables.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle) const noexcept {}  // the resume set the wake already
    void await_resume() const noexcept {}
};

struct Seconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        auto& p = h.promise();
        p.wakeFrame = Routine::promise_type::kTimedWait + detail::g_routineClock.frame + 1;
        p.wakeTime = detail::g_routineClock.time + static_cast<double>(seconds);
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
