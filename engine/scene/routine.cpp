#include "engine/scene/routine.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <exception>
#include <new>

#include "engine/scene/behaviour.h"
#include "engine/scene/routine_scheduler.h"
#include "engine/scene/world.h"
#include "engine/services/log.h"

namespace engine {

namespace detail {
namespace {
// Coroutine frames come from per-size free lists, so starting and ending routines in the
// steady frame does not reach the heap once a frame of that size has been used.
constexpr std::size_t kClassSizes[] = {64, 128, 256, 512, 1024, 2048};
constexpr std::size_t kClasses = std::size(kClassSizes);

struct FreeBlock {
    FreeBlock* next;
};
std::array<FreeBlock*, kClasses> g_freeLists{};

int ClassOf(std::size_t size) {
    for (std::size_t i = 0; i < kClasses; ++i)
        if (size <= kClassSizes[i]) return static_cast<int>(i);
    return -1;
}
}  // namespace

void* AllocateRoutineFrame(std::size_t size) {
    const int c = ClassOf(size);
    if (c < 0) return ::operator new(size);
    if (FreeBlock* block = g_freeLists[static_cast<std::size_t>(c)]) {
        g_freeLists[static_cast<std::size_t>(c)] = block->next;
        return block;
    }
    return ::operator new(kClassSizes[c]);
}

void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
    const int c = ClassOf(size);
    if (c < 0) {
        ::operator delete(frame);
        return;
    }
    auto* block = static_cast<FreeBlock*>(frame);
    block->next = g_freeLists[static_cast<std::size_t>(c)];
    g_freeLists[static_cast<std::size_t>(c)] = block;
}
}  // namespace detail

void Routine::promise_type::unhandled_exception() noexcept {
    // Game code reports through the log and never throws; an escaping exception is a bug.
    std::terminate();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (m_handle) m_handle.destroy();
        m_handle = other.m_handle;
        other.m_handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (m_handle) m_handle.destroy();
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wake = WakeKind::NextFrame;
    p.wakeFrame = World::Current().frameCount() + 1;
}

void Seconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    const World& world = World::Current();
    p.wake = WakeKind::Time;
    p.wakeFrame = world.frameCount() + 1;
    p.wakeTime = world.timeAsDouble() + static_cast<double>(seconds);
}

// ---- Scheduler ------------------------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() {
    for (Entry& e : m_slots)
        if (e.serial != 0 && e.handle) e.handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
    if (!owner.sceneObject().activeInHierarchy()) {
        Log::Error("Routine not started: the object is inactive", owner.name());
        return {};
    }
    Routine::Handle h = routine.Release();
    if (!h) return {};
    std::uint32_t slot;
    if (!m_free.empty()) {
        slot = m_free.back();
        m_free.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(m_slots.size());
        m_slots.emplace_back();
    }
    const std::uint32_t serial = m_nextSerial++;
    if (m_nextSerial == 0) m_nextSerial = 1;
    m_slots[slot] = Entry{h, &owner, serial, true, false};
    owner.m_routineSlots.push_back(slot);
    ++m_live;

    h.resume();  // the first step runs inside the start call
    m_slots[slot].running = false;
    if (h.done() || m_slots[slot].stopped) {
        Free(slot);
        return {};
    }
    const RoutineHandle handle{slot, serial};
    (m_inPass ? m_pending : m_order).push_back(handle);
    return handle;
}

void RoutineScheduler::Free(std::uint32_t slot) {
    Entry& e = m_slots[slot];
    if (e.handle) e.handle.destroy();
    if (e.owner) {
        auto& slots = e.owner->m_routineSlots;
        auto it = std::find(slots.begin(), slots.end(), slot);
        if (it != slots.end()) {
            *it = slots.back();
            slots.pop_back();
        }
    }
    e = Entry{};
    m_free.push_back(slot);
    --m_live;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle || handle.slot >= m_slots.size()) return;
    Entry& e = m_slots[handle.slot];
    if (e.serial != handle.serial) return;
    if (e.running)
        e.stopped = true;  // destroyed once its resume returns
    else
        Free(handle.slot);
}

void RoutineScheduler::StopAll(Behaviour& owner) {
    // Free() edits the owner's list, so walk it from the back.
    for (std::size_t i = owner.m_routineSlots.size(); i-- > 0;) {
        if (i >= owner.m_routineSlots.size()) continue;
        const std::uint32_t slot = owner.m_routineSlots[i];
        Entry& e = m_slots[slot];
        if (e.running)
            e.stopped = true;
        else
            Free(slot);
    }
}

void RoutineScheduler::Pass(std::int64_t frame, double time) {
    constexpr double kTimeSlack = 1e-6;
    m_inPass = true;
    const std::size_t count = m_order.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t slot = m_order[i].slot;
        Entry* e = &m_slots[slot];
        if (e->serial != m_order[i].serial || e->stopped) continue;
        const auto& p = e->handle.promise();
        if (p.wakeFrame > frame) continue;
        if (p.wake == WakeKind::Time && time + kTimeSlack < p.wakeTime) continue;
        e->running = true;
        Routine::Handle h = e->handle;
        h.resume();
        e = &m_slots[slot];  // starts inside the resume may have grown the table
        e->running = false;
        if (h.done() || e->stopped) Free(slot);
    }
    // Keep the start order of what is still running, then add what started during the pass.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_order.size(); ++i) {
        const RoutineHandle h = m_order[i];
        if (m_slots[h.slot].serial == h.serial) m_order[kept++] = h;
    }
    m_order.resize(kept);
    for (const RoutineHandle h : m_pending)
        if (m_slots[h.slot].serial == h.serial) m_order.push_back(h);
    m_pending.clear();
    m_inPass = false;
}

}  // namespace engine
