#pragma once
// EventList: an ordered list of handlers with a fixed payload; the one implementation behind
// StaticEvent (class-level) and Callback (one per component object).
//
// Contract:
// - Subscribe appends; a handler may appear several times and is then called that often.
// - Unsubscribe removes one equal occurrence (the latest added); equal = same receiver and
//   same member function. Removing a handler that is not there does nothing.
// - Raise calls the handlers present when it began, in order. Changes made while raising take
//   effect from the next raise. Raising an empty list does nothing.
// - No allocation while the list is not changed during a raise.
#include <cstdint>
#include <vector>

#include "engine/services/trace_switch.h"

namespace engine {

namespace detail {
void TraceEventRaise(const char* name);
}

template <class... Args>
class EventList {
public:
    using Thunk = void (*)(void* receiver, Args... args);

    struct Handler {
        void* receiver;
        Thunk thunk;
        bool operator==(const Handler& other) const { return receiver == other.receiver && thunk == other.thunk; }
    };

    explicit EventList(const char* name = nullptr) : m_name(name) {}
    EventList(const EventList&) = delete;
    EventList& operator=(const EventList&) = delete;
    ~EventList() { Release(m_list); }

    // Binds a member function at compile time: list.Subscribe<&Foo::OnBar>(this).
    template <auto Method, class Receiver>
    void Subscribe(Receiver* receiver) {
        Subscribe(Handler{static_cast<void*>(receiver), &Call<Method, Receiver>});
    }
    template <auto Method, class Receiver>
    void Unsubscribe(Receiver* receiver) {
        Unsubscribe(Handler{static_cast<void*>(receiver), &Call<Method, Receiver>});
    }
    // Plain function with a receiver pointer, for code that is not a component.
    void Subscribe(void* receiver, Thunk thunk) { Subscribe(Handler{receiver, thunk}); }
    void Unsubscribe(void* receiver, Thunk thunk) { Unsubscribe(Handler{receiver, thunk}); }

    void Subscribe(const Handler& handler) { Writable().items.push_back(handler); }

    void Unsubscribe(const Handler& handler) {
        if (!m_list) return;
        const auto& items = m_list->items;
        for (std::size_t i = items.size(); i-- > 0;) {
            if (items[i] == handler) {
                auto& writable = Writable().items;
                writable.erase(writable.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    void Raise(Args... args) const {
        if (g_traceOn && m_name) detail::TraceEventRaise(m_name);
        List* list = m_list;
        if (!list) return;
        ++list->raising;
        const Handler* it = list->items.data();
        const Handler* const end = it + list->items.size();
        for (; it != end; ++it) it->thunk(it->receiver, args...);
        if (--list->raising == 0 && list != m_list) [[unlikely]]
            delete list;
    }

    bool HasHandlers() const { return m_list && !m_list->items.empty(); }
    std::size_t Count() const { return m_list ? m_list->items.size() : 0; }
    bool Contains(const Handler& handler) const {
        if (!m_list) return false;
        for (const Handler& h : m_list->items)
            if (h == handler) return true;
        return false;
    }
    template <auto Method, class Receiver>
    bool Contains(Receiver* receiver) const {
        return Contains(Handler{static_cast<void*>(receiver), &Call<Method, Receiver>});
    }
    void Clear() {
        if (m_list && m_list->raising == 0) {
            m_list->items.clear();
        } else if (m_list) {
            Release(m_list);
            m_list = nullptr;
        }
    }
    const char* name() const { return m_name; }

protected:
    // The whole handler list, swapped for another one (a second simulation's; null is empty).
    // Never while raising.
    void* ExchangeHandlers(void* p_list) {
        List* old = m_list;
        m_list = static_cast<List*>(p_list);
        return old;
    }
    static void ReleaseHandlers(void* p_list) { Release(static_cast<List*>(p_list)); }

private:
    struct List {
        std::vector<Handler> items;
        int raising = 0;
    };

    template <auto Method, class Receiver>
    static void Call(void* receiver, Args... args) {
        (static_cast<Receiver*>(receiver)->*Method)(args...);
    }

    // The list to change: copied first when a raise is walking the current one.
    List& Writable() {
        if (!m_list) {
            m_list = new List();
        } else if (m_list->raising > 0) {
            List* copy = new List();
            copy->items = m_list->items;
            m_list = copy;  // the raise in progress deletes the old list when it ends
        }
        return *m_list;
    }

    static void Release(List* list) {
        if (list && list->raising == 0) delete list;
    }

    List* m_list = nullptr;
    const char* m_name;
};

}  // namespace engine
