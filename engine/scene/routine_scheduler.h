#pragma once
// RoutineScheduler: the world's list of running routines, resumed once per frame in start
// order. Routines started while a pass runs wait on a pending list until the next pass.
#include <cstddef>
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
        std::uint32_t serial = 0;      // 0 = free slot
        std::uint32_t ownerIndex = 0;  // position in the owner's list of routines
        std::uint32_t orderIndex = kUnlisted;
        bool inPending = false;
    };
    // The pass walks the order list alone: promises, or the never-due tombstone once the
    // routine was freed; each promise knows its entry.
    using OrderItem = Routine::promise_type*;
    static constexpr std::uint32_t kUnlisted = UINT32_MAX;
    void Free(std::uint32_t slot);
    void Detach(std::uint32_t slot);  // from its owner's list
    void StopRunning(std::uint32_t slot);
    // A routine is running while its resume is on the call stack, which may hold several: the
    // pass's current one, and first steps run inside start calls it made, marked in their frames.
    bool IsRunning(std::uint32_t slot) const {
        const Routine::promise_type& p = m_slots[slot].handle.promise();
        return p.running || &p == m_current;
    }

    std::vector<Entry> m_slots;
    std::vector<std::uint32_t> m_free;
    std::vector<OrderItem> m_order;  // start order
    std::vector<OrderItem> m_pending;
    std::size_t m_tombstones = 0;
    std::uint32_t m_nextSerial = 1;
    Routine::promise_type* m_current = nullptr;  // the routine the pass is resuming
    bool m_inPass = false;
    std::size_t m_live = 0;
};

}  // namespace engine
