#pragma once
// PlayerCollecting: the player's pickup trigger. Turns contacts into game events: hair and hat
// pickups, running into an enemy (an obstacle hit) and reaching the whip-tutorial volume.
#include <cstdint>

#include "core/hair_color.h"
#include "engine/events/callback.h"
#include "engine/events/static_event.h"
#include "engine/scene/behaviour.h"

namespace engine {
class Collider;
}

class PlayerCollecting : public engine::Behaviour {
    ENGINE_COMPONENT(PlayerCollecting, engine::Behaviour)

public:
    // The collected pickup's colour, valid for the raise only (copy what you keep).
    engine::Callback<const HairColor&> OnHairCollect{"PlayerCollecting.OnHairCollect"};
    static inline engine::StaticEvent<std::int32_t> OnHatPickup{"PlayerCollecting.OnHatPickup"};
    static inline engine::StaticEvent<> OnWhipTutorial{"PlayerCollecting.OnWhipTutorial"};
    static inline engine::StaticEvent<> OnObstacleHit{"PlayerCollecting.OnObstacleHit"};

    void OnTriggerEnter(engine::Collider& other) override;

private:
    // Hair pickups counted modulo GameSettings.HairAffirmActivationCount; never reset in a run.
    std::int32_t m_collectIndex = 0;
};
