#pragma once
// PlayerManager: finds the player's main components when created and wires the pickup trigger
// to the hair: each hair pickup lengthens the hair one step, then gives it the pickup's colour.
#include "core/hair_color.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

class PlayerAnimation;
class PlayerCollecting;
class PlayerMovement;
class PlayerHairControl;

class PlayerManager : public engine::Behaviour {
    ENGINE_COMPONENT(PlayerManager, engine::Behaviour)

    engine::Ref<PlayerAnimation> m_playerAnimation;
    engine::Ref<PlayerCollecting> m_playerCollecting;
    engine::Ref<PlayerMovement> m_playerMovement;
    engine::Ref<PlayerHairControl> m_playerHairControl;

public:
    void OnCreate() override;
    void OnActivate() override;

private:
    void OnHairCollect(const HairColor& p_hairColor);
};
