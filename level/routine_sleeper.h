#pragma once
// RoutineSleeper: a behaviour whose routine RoutineSleepers may park while it stands out of the
// main camera's reach along z. The routine waits for its next frame with Park{*this, TrySleep};
// parked, it is left out of the routine pass until the sleepers wake it, having first replayed
// the steps it missed with ReplaySteps.
#include <cstddef>
#include <span>

#include "engine/scene/routine.h"

namespace engine {
class Behaviour;
}  // namespace engine

class RoutineSleeper {
public:
    virtual ~RoutineSleeper() = default;
    bool asleep() const { return m_asleep; }

protected:
    // What a sleeper missed: the routine passes' steps, in order, the main camera's z in each of
    // those frames (NaN where there was none), the game time of the last of them, and the least
    // and greatest camera z of the whole record (infinite once a frame had no camera).
    struct Missed {
        std::span<const float> steps;
        std::span<const float> eyeZ;
        float lastTime;
        float eyeLow;
        float eyeHigh;
    };
    // The sleeper's fields become what the missed passes would have made them.
    virtual void ReplaySteps(const Missed& p_missed) = 0;
    virtual engine::Behaviour& sleeperBehaviour() = 0;

    // The routine's wait for its next frame; asleep, it is not resumed until the sleepers make
    // it due.
    struct Park {
        RoutineSleeper& sleeper;
        bool asleep;
        bool await_ready() const noexcept { return false; }
        void await_suspend(engine::Routine::Handle p_routine) const noexcept;
        void await_resume() const noexcept { sleeper.m_parked = nullptr; }
    };
    // Forgets the parked routine when it is stopped while parked.
    struct ParkGuard {
        RoutineSleeper& sleeper;
        ~ParkGuard() { sleeper.m_parked = nullptr; }
    };

private:
    friend class RoutineSleepers;
    engine::Routine::promise_type* m_parked = nullptr;
    std::size_t m_sleepFrom = 0;  // the first missed step in the sleepers' record
    bool m_asleep = false;
};
