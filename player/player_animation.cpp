/*
 * Turns gameplay requests into animator parameters, and the whip clip's events into callbacks and
 * sounds. Requests go in through the Play, Stop and Cancel methods; the clip answers later by
 * calling the OnWhipAnim methods by their registered names. Both paths can end a whip, since
 * WhipCancel raises the same OnWhipEnd as the clip's end event.
 */
#include "player/player_animation.h"

#include "audio_fx/sfx_player.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/scene_object.h"
#include "engine/services/log.h"

ENGINE_DEFINE_COMPONENT(PlayerAnimation, "PlayerAnimation")
void PlayerAnimation::Reflect(engine::TypeBuilder<PlayerAnimation>& type) {
    // These strings are what content calls the methods by, so renaming one breaks the clips and
    // timelines that use it.
    type.methods.add("OnWhipAnimSwing", &PlayerAnimation::OnWhipAnimSwing);
    type.methods.add("OnWhipAnimHit", &PlayerAnimation::OnWhipAnimHit);
    type.methods.add("OnWhipAnimEnd", &PlayerAnimation::OnWhipAnimEnd);
    type.methods.add("PlayMoveAnimation", &PlayerAnimation::PlayMoveAnimation);
    type.methods.add("StopMoveAnimation", &PlayerAnimation::StopMoveAnimation);
    type.methods.add("PlayWhipAnimation", &PlayerAnimation::PlayWhipAnimation);
    type.methods.add("WhipCancel", &PlayerAnimation::WhipCancel);
    type.methods.add("ResetAnimation", &PlayerAnimation::ResetAnimation);
    type.methods.add("PlayFallingAnimation", &PlayerAnimation::PlayFallingAnimation);
    type.methods.add("PlayHitWallAnimation", &PlayerAnimation::PlayHitWallAnimation);
}

void PlayerAnimation::OnCreate() {
    // Looked up once and kept; an animator added to the object later is not picked up.
    m_animator = GetComponent<engine::Animator>();
    if (!m_animator) engine::Log::Error("PlayerAnimation finds no Animator on its object", name());
}

void PlayerAnimation::PlayMoveAnimation() {
    if (auto* a = animator()) a->SetBool("moving", true);
}

void PlayerAnimation::StopMoveAnimation() {
    if (auto* a = animator()) a->SetBool("moving", false);
}

void PlayerAnimation::PlayWhipAnimation() {
    if (auto* a = animator()) a->SetTrigger("whip");
}

void PlayerAnimation::WhipCancel() {
    if (auto* a = animator()) a->SetTrigger("whipCancel");
    // Outside the animator check, so listeners waiting for the whip to end are released even when
    // there is no animator to play the cancel.
    OnWhipEnd.Raise();
}

void PlayerAnimation::OnWhipAnimSwing() {
    // The swing is sound alone; no callback is raised until the hit frame.
    SFXPlayer::PlayRandomSFXType(SFXPlayer::SFXType::Swing, SFXPlayer::SFXChannel::SFX, 1.0f);
}

void PlayerAnimation::OnWhipAnimHit() {
    // The strike comes before the hit sound.
    OnWhipHit.Raise();
    SFXPlayer::PlayRandomSFXType(SFXPlayer::SFXType::Hit, SFXPlayer::SFXChannel::SFX, 1.0f);
}

void PlayerAnimation::OnWhipAnimEnd() { OnWhipEnd.Raise(); }

void PlayerAnimation::ResetAnimation() {
    // The flag is cleared before the jump to idle, because Play does not go through it and a
    // leftover true could send the controller back to moving.
    StopMoveAnimation();
    if (auto* a = animator()) a->Play("Idle_Anim");
}

void PlayerAnimation::PlayFallingAnimation() {
    if (auto* a = animator()) a->SetTrigger("fall");
}

void PlayerAnimation::PlayHitWallAnimation() {
    if (auto* a = animator()) a->SetTrigger("hit");
}
