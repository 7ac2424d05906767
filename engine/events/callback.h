#pragma once
// Callback<Payload...>: an event owned by one component object; dies with it.
#include "engine/events/event_list.h"

namespace engine {

template <class... Args>
class Callback : public EventList<Args...> {
public:
    using EventList<Args...>::EventList;
};

}  // namespace engine
