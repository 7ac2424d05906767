#pragma once
// PlayerAnimation: the only component that talks to the character's animator. The runner and the
// whip ask it to run, stop, whip or cancel; it turns the whip clip's events (OnWhipAnimSwing,
// OnWhipAnimHit, OnWhipAnimEnd, named methods) into the callbacks OnWhipHit and OnWhipEnd and
// into the swing and hit sounds.
//
// Content contract with the controller: bool "moving", triggers "whip", "whipCancel", "fall",
// "hit", state "Idle_Anim"; the whip clip fires its hit event before its end event.
#include "engine/animation/animator.h"
#include "engine/events/callback.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

class PlayerAnimation : public engine::Behaviour {
    ENGINE_COMPONENT(PlayerAnimation, engine::Behaviour)

public:
    // At the whip's hit frame, before the hit sound.
    engine::Callback<> OnWhipHit{"PlayerAnimation.OnWhipHit"};
    // At the whip's end, and at once when a whip is cancelled.
    engine::Callback<> OnWhipEnd{"PlayerAnimation.OnWhipEnd"};

    void PlayMoveAnimation();
    void StopMoveAnimation();
    void PlayWhipAnimation();
    // Triggers the cancel animation, then raises OnWhipEnd before returning.
    void WhipCancel();

    // The whip clip's animation events.
    void OnWhipAnimSwing();
    void OnWhipAnimHit();
    void OnWhipAnimEnd();

    // For timelines and animation events of the content; no game code calls them.
    void ResetAnimation();
    void PlayFallingAnimation();
    void PlayHitWallAnimation();

protected:
    void OnCreate() override;

private:
    // Null (after one logged error at creation) when the object has no animator: the calls then
    // do nothing, while the callbacks and sounds still follow the clip events.
    engine::Animator* animator() const { return m_animator.get(); }

    engine::Ref<engine::Animator> m_animator;
};
