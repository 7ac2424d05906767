/*
 * Filters trigger contacts by finish state, position and tag, then passes the touching object's
 * position to the matching callback.
 */
#include "player/player_hair_cut_collider.h"

#include "engine/physics/collider.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/scene_object.h"
#include "level/ending_area_trigger.h"

ENGINE_DEFINE_COMPONENT(PlayerHairCutCollider, "PlayerHairCutCollider")
void PlayerHairCutCollider::Reflect(engine::TypeBuilder<PlayerHairCutCollider>&) {}

void PlayerHairCutCollider::OnCreate() { m_collider = GetComponent<engine::Collider>(); }

void PlayerHairCutCollider::OnActivate() {
    // Cleared on each activation, so an earlier finish does not keep the hair uncuttable.
    m_isLevelFinish = false;
    Listen<&PlayerHairCutCollider::OnPlayerEndEnter>(EndingAreaTrigger::OnPlayerEnter);
}

void PlayerHairCutCollider::OnTriggerEnter(engine::Collider& other) {
    // The finish needs its own flag: OnWhipEnd would switch the collider back on after a swing
    // that ends past the line.
    if (m_isLevelFinish) return;
    // With the trigger at z 10, a saw at 10.8 is reported and one at 11.2 is dropped.
    const engine::Vector3 otherPos = other.transform().position();
    // Only what is level with or behind the trigger cuts; things further ahead have not
    // reached the hair yet.
    if (otherPos.z > transform().position().z + kAheadTolerance) return;
    if (other.CompareTag("BuzzSaw")) {
        if (OnBuzzSawHit.HasHandlers()) OnBuzzSawHit.Raise(otherPos);
    } else if (other.CompareTag("Razor")) {
        if (OnRazorHit.HasHandlers()) OnRazorHit.Raise(otherPos);
    }
}

void PlayerHairCutCollider::OnWhipStart() {
    if (engine::Collider* c = m_collider.get()) c->SetEnabled(false);
}

void PlayerHairCutCollider::OnWhipEnd() {
    if (engine::Collider* c = m_collider.get()) c->SetEnabled(true);
}

void PlayerHairCutCollider::OnPlayerEndEnter() { m_isLevelFinish = true; }
