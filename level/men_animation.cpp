/*
 * Passes a figure's pose and fall to its animator; without an animator both calls do nothing.
 */
#include "level/men_animation.h"

#include "engine/animation/animator.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"

ENGINE_DEFINE_COMPONENT(MenAnimation, "MenAnimation")
void MenAnimation::Reflect(engine::TypeBuilder<MenAnimation>& type) { type.fields.add("Pose", &MenAnimation::Pose); }

void MenAnimation::OnCreate() { m_animator = GetComponent<engine::Animator>(); }

void MenAnimation::OnActivate() {
    // The enum value itself is sent, so ManStand goes out as 4.0; renumbering the enum would
    // select other poses.
    if (engine::Animator* a = animator()) a->SetFloat("poseIndex", static_cast<float>(Pose));
}

void MenAnimation::PlayFallAnim() {
    if (engine::Animator* a = animator()) a->SetTrigger("fall");
}

engine::Animator* MenAnimation::animator() {
    if (!m_animator) m_animator = GetComponent<engine::Animator>();
    return m_animator.get();
}
