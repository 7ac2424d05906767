#pragma once
// ServiceScope<Service>: makes a service (the settings store, the publisher SDK, the sound device)
// current for the life of the scope, then puts back the one that was current before (the sound
// device, which keeps no fallback, goes back to none). Declare it right after the service and
// before the world, so that the world is gone before the service stops being current.
#include <type_traits>

template <class Service>
class ServiceScope {
public:
    explicit ServiceScope(Service& p_service) {
        if constexpr (std::is_void_v<decltype(Service::SetCurrent(&p_service))>)
            Service::SetCurrent(&p_service);
        else
            m_previous = Service::SetCurrent(&p_service);
    }
    ~ServiceScope() { Service::SetCurrent(m_previous); }
    ServiceScope(const ServiceScope&) = delete;
    ServiceScope& operator=(const ServiceScope&) = delete;

private:
    Service* m_previous = nullptr;
};
