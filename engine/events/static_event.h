#pragma once
// StaticEvent<Payload...>: a class-level event, declared as a static member of its owner
// (`static inline engine::StaticEvent<> OnInputDown{"PlayerUIControl.OnInputDown"};`).
// It lives for the whole process and is never cleared by a scene load: a behaviour listens with
// Behaviour::Listen, whose subscription ends when the behaviour deactivates (connections.h).
#include "engine/events/event_list.h"

namespace engine {

template <class... Args>
class StaticEvent : public EventList<Args...> {
public:
    using EventList<Args...>::EventList;
};

}  // namespace engine
