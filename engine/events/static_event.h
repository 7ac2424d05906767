#pragma once
// StaticEvent<Payload...>: a class-level event, declared as a static member of its owner
// (`static inline engine::StaticEvent<> OnInputDown{"PlayerUIControl.OnInputDown"};`).
// It lives for the whole process and is never cleared by a scene load: a behaviour listens with
// Behaviour::Listen, whose subscription ends when the behaviour deactivates (connections.h).
//
// Every static event is listed, so that a second simulation in the process (SimulationContext)
// can swap in handler lists of its own for all of them at once: its objects then never hear the
// first simulation's raises, nor it theirs.
#include <cstddef>

#include "engine/events/event_list.h"

namespace engine {

namespace detail {
struct StaticEventEntry {
    void* event = nullptr;  // null once the event is gone
    void* (*exchange)(void* event, void* handlers) = nullptr;
    void (*release)(void* handlers) = nullptr;
};
// Returns the entry's index; indices are never reused.
std::size_t RegisterStaticEvent(const StaticEventEntry& p_entry);
void UnregisterStaticEvent(std::size_t p_index);
std::size_t StaticEventCount();
const StaticEventEntry& StaticEventAt(std::size_t p_index);
}  // namespace detail

template <class... Args>
class StaticEvent : public EventList<Args...> {
public:
    explicit StaticEvent(const char* name = nullptr)
        : EventList<Args...>(name), m_index(detail::RegisterStaticEvent({this, &Exchange, &Release})) {}
    ~StaticEvent() { detail::UnregisterStaticEvent(m_index); }

private:
    static void* Exchange(void* p_event, void* p_handlers) {
        return static_cast<StaticEvent*>(p_event)->ExchangeHandlers(p_handlers);
    }
    static void Release(void* p_handlers) { EventList<Args...>::ReleaseHandlers(p_handlers); }

    std::size_t m_index;
};

}  // namespace engine
