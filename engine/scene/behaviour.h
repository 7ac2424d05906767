#pragma once
// Behaviour: a component with an enabled flag and the lifecycle moments the world calls.
//
// Order of moments for one behaviour: OnCreate once, the first time its object is active in the
// hierarchy; OnActivate each time it becomes active and enabled, OnDeactivate when it stops being
// so; OnStart once, before its first OnUpdate; then OnUpdate / OnLateUpdate every frame and
// OnFixedUpdate every fixed step while active and enabled.
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/connections.h"
#include "engine/scene/routine.h"

namespace engine {

class Collider;

class Behaviour : public Component {
    ENGINE_COMPONENT(Behaviour, Component)

public:
    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Active in the hierarchy and enabled: the state in which it receives updates.
    bool isActiveAndEnabled() const { return m_activated; }

    // Routines (see routine.h).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Delayed calls of a method named in this class's method table.
    void Invoke(std::string_view method, float seconds);
    void CancelInvoke(std::string_view method);
    void CancelInvoke();
    bool IsInvoking(std::string_view method) const;

    // Method of this behaviour hears the event until the behaviour deactivates (it is disabled,
    // its object goes inactive, or it dies): listen in OnActivate and there is nothing to undo.
    // A callback names the component that holds it (see connections.h).
    template <auto Method, class... Args>
    void Listen(StaticEvent<Args...>& event) {
        m_connections.Subscribe<Method>(event, Receiver<Method>());
    }
    template <auto Method, class... Args>
    void Listen(Callback<Args...>& event, const Object& holder) {
        m_connections.Subscribe<Method>(event, holder, Receiver<Method>());
    }

    // Lifecycle moments: virtual and empty; called by the world only.
    virtual void OnCreate() {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnFixedUpdate() {}
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnQuit() {}
    // Just before the behaviour is freed (after OnDeactivate).
    virtual void OnDestroyed() {}

private:
    friend class World;
    friend class RoutineScheduler;
    template <auto Method>
    detail::MemberClassOf<Method>* Receiver() {
        return static_cast<detail::MemberClassOf<Method>*>(this);
    }
    Connections m_connections;  // cleared after OnDeactivate
    bool m_enabled = true;
    bool m_created = false;
    bool m_activated = false;
    bool m_started = false;
    bool m_startQueued = false;
    std::int32_t m_updateIndex = -1;
    std::int32_t m_lateIndex = -1;
    std::int32_t m_fixedIndex = -1;
    std::vector<std::uint32_t> m_routineSlots;
};

}  // namespace engine
