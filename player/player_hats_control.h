#pragma once
// PlayerHatsControl: wears at most one of the player's hats, the one named by the last hat
// pickup. It takes off only a hat it has put on itself.
#include <cstdint>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class SceneObject;
}

class PlayerHatsControl : public engine::Behaviour {
    ENGINE_COMPONENT(PlayerHatsControl, engine::Behaviour)

public:
    // Wears hat p_id. An index outside m_hats is a logged warning and changes nothing.
    void OnHatPickup(std::int32_t p_id);

    void OnActivate() override;

private:
    std::vector<engine::Ref<engine::SceneObject>> m_hats;  // in pickup Index order
    std::int32_t m_currentHatIndex = -1;                   // -1: none worn
};
