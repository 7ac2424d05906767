#pragma once
// PlayerHairCutCollider: the hair's cut trigger. Reports saws and razors that touch the hair,
// with their world position; switched off while a whip swings and deaf once the player has
// crossed the finish line.
#include "engine/events/callback.h"
#include "engine/math/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Collider;
}

class PlayerHairCutCollider : public engine::Behaviour {
    ENGINE_COMPONENT(PlayerHairCutCollider, engine::Behaviour)

public:
    // The saw's / razor's world position (its object's, not a contact point).
    engine::Callback<engine::Vector3> OnBuzzSawHit{"PlayerHairCutCollider.OnBuzzSawHit"};
    engine::Callback<engine::Vector3> OnRazorHit{"PlayerHairCutCollider.OnRazorHit"};

    // Switch the trigger off while the hair swings, and on again after.
    void OnWhipStart();
    void OnWhipEnd();
    void OnPlayerEndEnter();

    void OnCreate() override;
    void OnActivate() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    // Contacts further ahead than this (world z) lie beyond the trigger's own position.
    static constexpr float kAheadTolerance = 1.0f;

    engine::Ref<engine::Collider> m_collider;
    bool m_isLevelFinish = false;
};
