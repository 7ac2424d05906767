#pragma once
// Connections: the event subscriptions one receiver holds, each undone when the connections are
// cleared or destroyed. A Behaviour holds one set and clears it when it deactivates (after its
// OnDeactivate) and so also when it is disabled or dies: subscribe while active (`Listen`, in
// OnActivate) and no handler outlives the receiver's active time, with nothing to undo by hand.
//
// A Callback lives inside another component: a subscription to it names that component, and if
// it dies first its list is gone with it and there is nothing to undo. Clearing keeps the
// storage, so a behaviour that activates again subscribes without allocating.
#include <cstddef>
#include <vector>

#include "engine/events/callback.h"
#include "engine/events/static_event.h"
#include "engine/scene/ref.h"

namespace engine {

namespace detail {
// The class of a member function pointer: the receiver a handler runs on.
template <class T>
struct MemberClass;
template <class C, class R, class... A>
struct MemberClass<R (C::*)(A...)> {
    using type = C;
};
template <class C, class R, class... A>
struct MemberClass<R (C::*)(A...) const> {
    using type = C;
};
template <auto Method>
using MemberClassOf = typename MemberClass<decltype(Method)>::type;
}  // namespace detail

class Connections {
public:
    Connections() = default;
    Connections(const Connections&) = delete;
    Connections& operator=(const Connections&) = delete;
    ~Connections() { Clear(); }

    // p_receiver->*Method hears p_event until Clear.
    template <auto Method, class Receiver, class... Args>
    void Subscribe(StaticEvent<Args...>& p_event, Receiver* p_receiver) {
        EventList<Args...>& list = p_event;
        list.template Subscribe<Method>(p_receiver);
        m_entries.push_back({&list, p_receiver, &Undo<Method, Receiver, Args...>, {}, false});
    }
    // The same for a callback held by p_owner.
    template <auto Method, class Receiver, class... Args>
    void Subscribe(Callback<Args...>& p_event, const Object& p_owner, Receiver* p_receiver) {
        EventList<Args...>& list = p_event;
        list.template Subscribe<Method>(p_receiver);
        m_entries.push_back(
            {&list, p_receiver, &Undo<Method, Receiver, Args...>, Ref<Object>(const_cast<Object*>(&p_owner)), true});
    }

    // Undoes every subscription, the latest first.
    void Clear() {
        for (std::size_t i = m_entries.size(); i-- > 0;) {
            const Entry& e = m_entries[i];
            if (!e.owned || e.owner) e.undo(e.list, e.receiver);
        }
        m_entries.clear();
    }
    std::size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        void* list;
        void* receiver;
        void (*undo)(void* list, void* receiver);
        Ref<Object> owner;  // the callback's holder; unused for static events
        bool owned;
    };

    template <auto Method, class Receiver, class... Args>
    static void Undo(void* p_list, void* p_receiver) {
        static_cast<EventList<Args...>*>(p_list)->template Unsubscribe<Method>(static_cast<Receiver*>(p_receiver));
    }

    std::vector<Entry> m_entries;
};

}  // namespace engine
