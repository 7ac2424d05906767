#include "level/routine_sleeper.h"

#include <cstdint>

namespace {

// A parked routine's wake frame: never due, yet below the timed waits, so the pass skips it with
// its first compare.
constexpr std::int64_t kParkedFrame = engine::Routine::promise_type::kTimedWait - 1;

}  // namespace

void RoutineSleeper::Park::await_suspend(engine::Routine::Handle p_routine) const noexcept {
    if (!asleep) return;  // the next frame, as the resume set it
    p_routine.promise().wakeFrame = kParkedFrame;
    sleeper.m_parked = &p_routine.promise();
}
