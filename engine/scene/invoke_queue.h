#pragma once
// InvokeQueue: delayed calls of named methods. An entry is (owner handle, method, due time,
// sequence number); due entries run in (due time, sequence) order, entries whose owner is gone
// are dropped, and calls scheduled while the queue runs wait for the next frame.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/scene/ref.h"

namespace engine {

class Behaviour;
struct MethodInfo;

class InvokeQueue {
public:
    // False, with a logged error, when the owner's class has no method of that name.
    bool Schedule(Behaviour& owner, std::string_view method, double due);
    void Cancel(const Behaviour& owner, std::string_view method);
    void CancelAll(const Behaviour& owner);
    bool IsPending(const Behaviour& owner, std::string_view method) const;
    void Run(double now);
    std::size_t pendingCount() const;

private:
    struct Entry {
        Ref<Behaviour> owner;
        const MethodInfo* method;
        double due;
        std::uint64_t seq;
    };
    static bool Later(const Entry& a, const Entry& b) { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
    std::vector<Entry> m_heap;
    std::vector<Entry> m_incoming;
    std::uint64_t m_nextSeq = 1;
    bool m_running = false;
};

}  // namespace engine
