#include "engine/scene/routine.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <exception>
#include <limits>
#include <new>

#include "engine/scene/behaviour.h"
#include "engine/scene/routine_scheduler.h"
#include "engine/scene/time_slack.h"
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
    FreeBlock*& list = g_freeLists[static_cast<std::size_t>(c)];
    if (!list) {
        // Carve a slab so that frames started together sit together in memory. Slabs are kept
        // for the life of the process, like the free lists.
        constexpr std::size_t kPerSlab = 64;
        const std::size_t blockSize = kClassSizes[c];
        auto* slab = static_cast<unsigned char*>(::operator new(blockSize* kPerSlab));
        for (std::size_t i = kPerSlab; i-- > 0;) {
            auto* block = reinterpret_cast<FreeBlock*>(slab + i * blockSize);
            block->next = list;
            list = block;
        }
    }
    FreeBlock* block = list;
    list = block->next;
    return block;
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

// ---- Scheduler ------------------------------------------------------------------------------

namespace {
// What a freed routine leaves in the order lists: never due, so the pass needs no null check.
Routine::promise_type MakeTombstone() {
    Routine::promise_type p;
    p.wakeFrame = std::numeric_limits<std::int64_t>::max();
    return p;
}
Routine::promise_type g_tombstone = MakeTombstone();
}  // namespace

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
    m_slots[slot] = Entry{h, &owner, serial, static_cast<std::uint32_t>(owner.m_routineSlots.size())};
    owner.m_routineSlots.push_back(slot);
    ++m_live;

    // The first step runs inside the start call.
    Routine::promise_type& p = h.promise();
    p.slot = slot;
    p.wakeFrame = detail::g_routineClock.frame + 1;
    p.running = true;
    h.resume();
    p.running = false;
    if (p.over) {
        Free(slot);
        return {};
    }
    auto& list = m_inPass ? m_pending : m_order;
    m_slots[slot].orderIndex = static_cast<std::uint32_t>(list.size());
    m_slots[slot].inPending = m_inPass;
    list.push_back(&p);
    return RoutineHandle{slot, serial};
}

void RoutineScheduler::Free(std::uint32_t slot) {
    Entry& e = m_slots[slot];
    if (e.orderIndex != kUnlisted) {
        (e.inPending ? m_pending : m_order)[e.orderIndex] = &g_tombstone;
        ++m_tombstones;
    }
    if (e.handle) e.handle.destroy();
    Detach(slot);
    e = Entry{};
    m_free.push_back(slot);
    --m_live;
}

void RoutineScheduler::Detach(std::uint32_t slot) {
    Entry& e = m_slots[slot];
    if (!e.owner) return;
    auto& slots = e.owner->m_routineSlots;
    const std::uint32_t moved = slots.back();
    slots[e.ownerIndex] = moved;
    m_slots[moved].ownerIndex = e.ownerIndex;
    slots.pop_back();
    e.owner = nullptr;
}

void RoutineScheduler::StopRunning(std::uint32_t slot) {
    // Destroyed once its resume returns; the owner may be gone by then.
    m_slots[slot].handle.promise().over = true;
    Detach(slot);
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle || handle.slot >= m_slots.size()) return;
    Entry& e = m_slots[handle.slot];
    if (e.serial != handle.serial) return;
    if (IsRunning(handle.slot))
        StopRunning(handle.slot);
    else
        Free(handle.slot);
}

void RoutineScheduler::StopAll(Behaviour& owner) {
    // Free() edits the owner's list, so walk it from the back.
    for (std::size_t i = owner.m_routineSlots.size(); i-- > 0;) {
        if (i >= owner.m_routineSlots.size()) continue;
        const std::uint32_t slot = owner.m_routineSlots[i];
        if (IsRunning(slot))
            StopRunning(slot);
        else
            Free(slot);
    }
}

void RoutineScheduler::Pass(std::int64_t frame, double time) {
    detail::g_routineClock = {frame, time};
    m_inPass = true;
    // Routines started meanwhile go to the pending list and stopped ones leave tombstones, so
    // the order list keeps its storage for the whole pass.
    const double due = time + kTimeSlack;
    const std::int64_t next = frame + 1;
    // A pointer walk leaves a callee-saved register for the next frame number.
    const OrderItem* const end = m_order.data() + m_order.size();
    for (const OrderItem* it = m_order.data(); it != end; ++it) {
        Routine::promise_type* const p = *it;
        const std::int64_t wake = p->wakeFrame;
        if (wake > frame) [[unlikely]] {
            // Not due yet, a timed wait, or a tombstone.
            constexpr std::int64_t kTimed = Routine::promise_type::kTimedWait;
            if (wake < kTimed || wake - kTimed > frame || due < p->wakeTime) continue;
        }
        m_current = p;
        p->wakeFrame = next;
        Routine::Handle::from_promise(*p).resume();
        if (p->over) [[unlikely]]
            Free(p->slot);
    }
    m_current = nullptr;
    // Keep the start order of what is still running, then add what started during the pass.
    if (m_tombstones > 0) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_order.size(); ++i) {
            if (m_order[i] == &g_tombstone) continue;
            m_slots[m_order[i]->slot].orderIndex = static_cast<std::uint32_t>(kept);
            m_order[kept++] = m_order[i];
        }
        m_order.resize(kept);
        m_tombstones = 0;
    }
    for (OrderItem item : m_pending) {
        if (item == &g_tombstone) continue;
        Entry& e = m_slots[item->slot];
        e.orderIndex = static_cast<std::uint32_t>(m_order.size());
        e.inPending = false;
        m_order.push_back(item);
    }
    m_pending.clear();
    m_inPass = false;
}

}  // namespace engine
