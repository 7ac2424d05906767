/*
 * Exposes the target reference and trigger name as reflected fields, which activation reads to
 * pass the name on.
 */
#include "engine/animation/animator_cue.h"

#include "engine/animation/animator.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(AnimatorCue, "engine.AnimatorCue")
void AnimatorCue::Reflect(TypeBuilder<AnimatorCue>& type) {
    type.fields.add("animator", &AnimatorCue::animator);
    type.fields.add("trigger", &AnimatorCue::trigger);
}

void AnimatorCue::OnActivate() {
    // When the reference yields no animator, this activation does nothing and the cue is not
    // retried later.
    if (Animator* target = animator.get()) target->SetTrigger(trigger);
}

}  // namespace engine
