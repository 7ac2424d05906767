#pragma once
// Rigidbody: marks an object (and the colliders on it and below it) as a body. Bodies here are
// kinematic: gameplay places them by writing transforms and nothing simulates them. What a body
// changes is trigger contacts: a pair of colliders reports contacts only when at least one side
// carries an active and enabled body (Collider::attachedRigidbody), and the colliders of one body
// never report contacts with each other.
#include "engine/scene/behaviour.h"

namespace engine {

class Rigidbody : public Behaviour {
    ENGINE_COMPONENT(Rigidbody, Behaviour)

public:
    // Settings kept for content and tools; no simulation reads them.
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool isKinematic = true;
    bool useGravity = false;

    void OnActivate() final;
    void OnDeactivate() final;
};

}  // namespace engine
