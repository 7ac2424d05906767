#pragma once
// BoxCollider: a box of `size` (full edge lengths, in the object's local axes) around `center`
// (local). A negative edge counts by its length.
#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
    ENGINE_COMPONENT(BoxCollider, Collider)

public:
    Vector3 center() const { return m_center; }
    void SetCenter(Vector3 p_center);
    Vector3 size() const { return m_size; }
    void SetSize(Vector3 p_size);

    WorldShape worldShape() const override;

private:
    Vector3 m_center;
    Vector3 m_size{1, 1, 1};
};

}  // namespace engine
