#pragma once
// FollowOffset: where a follow camera sits relative to its follow target, as a world-space
// offset from the target's position. Lives on the follow camera's object; game code reads and
// writes it (easing the offset is the game's business; the rig applies it as it stands).
#include "engine/math/vector3.h"
#include "engine/scene/component.h"

namespace engine {

class FollowOffset : public Component {
    ENGINE_COMPONENT(FollowOffset, Component)

public:
    Vector3 followOffset() const { return m_FollowOffset; }
    void SetFollowOffset(Vector3 p_offset) { m_FollowOffset = p_offset; }

    Vector3 m_FollowOffset{0.0f, 0.0f, -10.0f};
};

}  // namespace engine
