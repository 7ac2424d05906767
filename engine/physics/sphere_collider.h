#pragma once
// SphereCollider: a sphere of `radius` around `center` (local). The radius scales with the
// largest axis of the lossy scale; a negative radius counts by its size.
#include "engine/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
    ENGINE_COMPONENT(SphereCollider, Collider)

public:
    Vector3 center() const { return m_center; }
    void SetCenter(Vector3 p_center);
    float radius() const { return m_radius; }
    void SetRadius(float p_radius);

    WorldShape worldShape() const override;

private:
    Vector3 m_center;
    float m_radius = 0.5f;
};

}  // namespace engine
