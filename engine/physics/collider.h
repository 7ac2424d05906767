#pragma once
// Collider: the shape of a scene object for trigger contacts and queries. Box, sphere and
// capsule colliders derive from it; the world shape follows the transform (position, rotation
// and lossy scale).
//
// A collider takes part in contacts and queries while it is active and enabled: it registers
// with its world's PhysicsWorld when it becomes so and leaves it when it stops (disabled,
// deactivated or destroyed), dropping its contacts. Shape settings are read through accessors so
// that a change reaches the cached world shape.
#include <cstdint>

#include "engine/math/bounds.h"
#include "engine/math/vector3.h"
#include "engine/physics/world_shape.h"
#include "engine/scene/behaviour.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

class Collider : public Behaviour {
    ENGINE_COMPONENT(Collider, Behaviour)

public:
    ~Collider() override;

    // A trigger reports contacts and lets things pass; it is found by queries unless they say not.
    bool isTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool p_isTrigger);

    // The nearest active and enabled Rigidbody on this object or an ancestor; null when none.
    Rigidbody* attachedRigidbody() const;
    // World axis-aligned bounds of the shape as it stands now.
    Bounds bounds() const;
    // The point of the shape nearest to p (p itself when inside), as the shape stands now.
    Vector3 ClosestPoint(Vector3 p_point) const;
    // The shape in world space as it stands now.
    virtual WorldShape worldShape() const = 0;

    // Registered with a PhysicsWorld (active and enabled).
    bool isRegistered() const { return m_physics != nullptr; }
    // Order of this collider in query results and contact events: given at its first
    // registration and kept for its life; 0 before.
    std::uint32_t serial() const { return m_serial; }

    void OnActivate() final;
    void OnDeactivate() final;

protected:
    Collider() = default;
    // Subclasses call this when a shape setting changes.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    bool m_isTrigger = false;
    PhysicsWorld* m_physics = nullptr;  // set while registered
    std::uint32_t m_slot = 0;
    std::uint32_t m_serial = 0;
};

}  // namespace engine
