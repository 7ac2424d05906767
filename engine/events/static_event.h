#pragma once
// StaticEvent<Payload...>: a class-level event, declared as a static member of its owner
// (`static inline engine::StaticEvent<> OnInputDown{"PlayerUIControl.OnInputDown"};`).
// It lives for the whole process and is never cleared by a scene load: subscribers remove
// their own handlers when they become inactive.
#include "engine/events/event_list.h"

namespace engine {

template <class... Args>
class StaticEvent : public EventList<Args...> {
public:
    using EventList<Args...>::EventList;
};

}  // namespace engine
