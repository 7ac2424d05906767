/*
 * Passes hair pickups from the player's trigger to its hair, using components looked up once on
 * creation.
 */
#include "player/player_manager.h"

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "player/player_animation.h"
#include "player/player_collecting.h"
#include "player/player_hair_control.h"
#include "player/player_movement.h"

ENGINE_DEFINE_COMPONENT(PlayerManager, "PlayerManager")
void PlayerManager::Reflect(engine::TypeBuilder<PlayerManager>&) {}

void PlayerManager::OnCreate() {
    m_playerAnimation = GetComponentInChildren<PlayerAnimation>();
    m_playerCollecting = GetComponent<PlayerCollecting>();
    m_playerMovement = GetComponent<PlayerMovement>();
    m_playerHairControl = GetComponentInChildren<PlayerHairControl>();
}

void PlayerManager::OnActivate() {
    // OnHairCollect belongs to this one trigger object, so without the component there is nothing
    // to subscribe to.
    if (PlayerCollecting* collecting = m_playerCollecting.get())
        Listen<&PlayerManager::OnHairCollect>(collecting->OnHairCollect, *collecting);
}

void PlayerManager::OnHairCollect(const HairColor& p_hairColor) {
    PlayerHairControl* hair = m_playerHairControl.get();
    if (!hair) return;
    hair->ExtendHair();
    // Runs even when ExtendHair returned early or the hair is already full, so the latest pickup
    // still sets the colour.
    hair->UpdateHairColor(p_hairColor);
}
