#pragma once
// RoutineScheduler: the world's list of running routines, resumed once per frame in start
// order. Routines started while a pass runs wait on a pending list until the next pass.
#include <cstdint>
#include <vector>

#include "engine/scene/routine.h"

namespace engine {

class Behaviour;

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    RoutineHandle Start(Behaviour& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(Behaviour& owner);
    // Resumes every routine that is due in this frame at this game time.
    void Pass(std::int64_t frame, double time);
    std::size_t runningCount() const { return m_live; }

private:
    struct Entry {
        Routine::Handle handle;
        Behaviour* owner = nullptr;
        std::uint32_t serial = 0;  // 0 = free slot
        bool running = false;
        bool stopped = false;
    };
    void Free(std::uint32_t slot);

    std::vector<Entry> m_slots;
    std::vector<std::uint32_t> m_free;
    std::vector<RoutineHandle> m_order;  // start order; stale handles are skipped
    std::vector<RoutineHandle> m_pending;
    std::uint32_t m_nextSerial = 1;
    bool m_inPass = false;
    std::size_t m_live = 0;
};

}  // namespace engine
