/*
 * Keeps delayed calls in a binary heap; Run copies each due entry out and pops it before calling
 * its method. That method may schedule or cancel in turn: new entries gather in m_incoming until
 * the loop ends, and cancelled ones stay in place with a null method until they are popped.
 */
#include "engine/scene/invoke_queue.h"

#include <algorithm>
#include <string>

#include "engine/scene/behaviour.h"
#include "engine/scene/time_slack.h"
#include "engine/services/log.h"

namespace engine {

bool InvokeQueue::Schedule(Behaviour& owner, std::string_view method, double due) {
    const MethodInfo* info = owner.GetType().FindMethod(method);
    if (!info) {
        Log::Error("Delayed call of \"" + std::string(method) + "\" failed: " + owner.GetType().fullName +
                       " has no method of that name",
                   owner.name());
        return false;
    }
    Entry entry{Ref<Behaviour>(&owner), info, due, m_nextSeq++};
    // Pushed straight onto the heap, a method that reschedules itself with a due time already
    // reached would keep the loop in Run going forever.
    if (m_running) {
        m_incoming.push_back(entry);
    } else {
        m_heap.push_back(entry);
        // Later puts the smallest due at the front: of 2.0 and 1.0, the 1.0 entry leaves first,
        // and equal dues leave by ascending seq.
        std::push_heap(m_heap.begin(), m_heap.end(), Later);
    }
    return true;
}

// Marks every matching entry instead of erasing it, because due and seq must stay where they are
// for the heap order to hold.
void InvokeQueue::Cancel(const Behaviour& owner, std::string_view method) {
    auto cancel = [&](std::vector<Entry>& list) {
        for (Entry& e : list)
            if (e.method && e.owner.get() == &owner && e.method->name == method) e.method = nullptr;
    };
    cancel(m_heap);
    cancel(m_incoming);
}

void InvokeQueue::CancelAll(const Behaviour& owner) {
    for (Entry& e : m_heap)
        if (e.owner.get() == &owner) e.method = nullptr;
    for (Entry& e : m_incoming)
        if (e.owner.get() == &owner) e.method = nullptr;
}

bool InvokeQueue::IsPending(const Behaviour& owner, std::string_view method) const {
    auto pending = [&](const std::vector<Entry>& list) {
        for (const Entry& e : list)
            if (e.method && e.owner.get() == &owner && e.method->name == method) return true;
        return false;
    };
    return pending(m_heap) || pending(m_incoming);
}

std::size_t InvokeQueue::pendingCount() const {
    std::size_t n = 0;
    for (const Entry& e : m_heap) n += e.method && e.owner ? 1 : 0;
    for (const Entry& e : m_incoming) n += e.method && e.owner ? 1 : 0;
    return n;
}

void InvokeQueue::Run(double now) {
    m_running = true;
    while (!m_heap.empty() && m_heap.front().due <= now + kTimeSlack) {
        std::pop_heap(m_heap.begin(), m_heap.end(), Later);
        Entry entry = m_heap.back();
        m_heap.pop_back();
        Behaviour* owner = entry.owner.get();
        if (!entry.method || !owner) continue;
        // MemberMethod::Call returns false only when the method did not run, so the method cannot
        // have destroyed owner before the message reads it.
        if (!entry.method->invoke->Call(*owner, Value{}))
            Log::Error("Delayed call of \"" + entry.method->name + "\" on " + owner->GetType().fullName +
                           " needs an argument",
                       owner->name());
    }
    m_running = false;
    for (const Entry& e : m_incoming) {
        m_heap.push_back(e);
        std::push_heap(m_heap.begin(), m_heap.end(), Later);
    }
    m_incoming.clear();
}

}  // namespace engine
