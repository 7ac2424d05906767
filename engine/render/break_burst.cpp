/*
 * Restarts a particle effect at a watched object's last active position when that object goes
 * inactive. Each update compares the object's activation with the state remembered from the
 * previous one, then rests if the transform accepts this component as its rouser.
 */
#include "engine/render/break_burst.h"

#include "engine/render/particle_effect.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(BreakBurst, "engine.BreakBurst")
void BreakBurst::Reflect(TypeBuilder<BreakBurst>& type) {
    type.fields.add("watched", &BreakBurst::watched);
    type.fields.add("effect", &BreakBurst::effect);
    type.fields.add("offset", &BreakBurst::offset);
}

void BreakBurst::OnActivate() {
    const SceneObject* target = watched.get();
    // Starting from the present state means an object that is already inactive sets off no burst.
    m_wasActive = target && target->activeInHierarchy();
    if (target) m_lastPosition = target->transform().position();
}

void BreakBurst::OnDeactivate() {
    // Deactivation ends a rest (World::Rest); no change of the watched object may rouse it now.
    if (SceneObject* target = watched.get()) target->transform().ClearRouser(*this);
    m_resting = false;
}

void BreakBurst::OnUpdate() {
    m_resting = false;  // roused, or never rested
    SceneObject* target = watched.get();
    if (!target) return;
    const bool active = target->activeInHierarchy();
    if (active) {
        m_lastPosition = target->transform().position();
    } else if (m_wasActive) {
        transform().SetPosition(m_lastPosition + offset);
        if (ParticleEffect* burst = effect.get()) {
            burst->Stop();
            burst->Clear();
            burst->Play();
        }
        m_played = true;
    }
    // This must be stored before resting, because the next update, after a rouse, compares against
    // it.
    m_wasActive = active;
    // If the rouser is refused, updates simply continue.
    if (mayRest && target->transform().SetRouser(*this)) {
        world().Rest(*this);
        m_resting = true;
    }
}

}  // namespace engine
