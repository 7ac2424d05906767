/*
 * Passes a behaviour's switching, routines and delayed calls on to the world its object belongs
 * to, so all of these need a behaviour that is attached to an object.
 */
#include "engine/scene/behaviour.h"

#include "engine/scene/world.h"

namespace engine {

void Behaviour::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    // Set before the world is told, so code that runs during the switch reads the new value.
    m_enabled = enabled;
    SceneObject& owner = sceneObject();
    // On an inactive object only the flag changes.
    if (!owner.activeInHierarchy()) return;
    if (enabled)
        world().EnableBehaviour(*this);
    else
        world().DisableBehaviour(*this, false);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) { return world().routines().Start(*this, std::move(routine)); }
void Behaviour::StopRoutine(RoutineHandle handle) { world().routines().Stop(handle); }
void Behaviour::StopAllRoutines() { world().routines().StopAll(*this); }

void Behaviour::Invoke(std::string_view method, float seconds) {
    World& w = world();
    // The delay becomes an absolute time on the world's clock, kept in double.
    w.invokes().Schedule(*this, method, w.timeAsDouble() + static_cast<double>(seconds));
}
void Behaviour::CancelInvoke(std::string_view method) { world().invokes().Cancel(*this, method); }
void Behaviour::CancelInvoke() { world().invokes().CancelAll(*this); }
bool Behaviour::IsInvoking(std::string_view method) const { return world().invokes().IsPending(*this, method); }

}  // namespace engine
