#include "engine/render/break_burst.h"

#include "engine/render/particle_effect.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(BreakBurst, "engine.BreakBurst")
void BreakBurst::Reflect(TypeBuilder<BreakBurst>& type) {
    type.fields.add("watched", &BreakBurst::watched);
    type.fields.add("effect", &BreakBurst::effect);
    type.fields.add("offset", &BreakBurst::offset);
}

void BreakBurst::OnActivate() {
    const SceneObject* target = watched.get();
    m_wasActive = target && target->activeInHierarchy();
    if (target) m_lastPosition = target->transform().position();
}

void BreakBurst::OnUpdate() {
    const SceneObject* target = watched.get();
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
    m_wasActive = active;
}

}  // namespace engine
