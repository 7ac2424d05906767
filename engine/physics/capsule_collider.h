#pragma once
// CapsuleCollider: a capsule around `center` (local) whose `height` (end to end, caps included)
// runs along the local axis `direction` (0 x, 1 y, 2 z). The radius scales with the larger of
// the two other axes of the lossy scale, the height with its own axis; a height below twice the
// radius gives a sphere.
#include "engine/physics/collider.h"

namespace engine {

class CapsuleCollider : public Collider {
    ENGINE_COMPONENT(CapsuleCollider, Collider)

public:
    Vector3 center() const { return m_center; }
    void SetCenter(Vector3 p_center);
    float radius() const { return m_radius; }
    void SetRadius(float p_radius);
    float height() const { return m_height; }
    void SetHeight(float p_height);
    int direction() const { return m_direction; }
    // A direction outside 0..2 is refused with a logged error.
    void SetDirection(int p_direction);

    WorldShape worldShape() const override;

private:
    Vector3 m_center;
    float m_radius = 0.5f;
    float m_height = 2.0f;
    int m_direction = 1;
};

}  // namespace engine
