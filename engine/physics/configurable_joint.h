#pragma once
// ConfigurableJoint: joins this object's body to `connectedBody` (none: anchored to the world).
// Content tools build hair chains from joints; the JointSolver (joint_solver.h) swings the
// non-kinematic bodies of such chains within the linear motions and linearLimit and the angular
// motions and angularLimit. Anchors, axes, break values and collision are kept for content only.
#include <cstdint>
#include <limits>

#include "engine/math/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {

class Rigidbody;

enum class ConfigurableJointMotion : std::int32_t { Locked = 0, Limited = 1, Free = 2 };

class ConfigurableJoint : public Behaviour {
    ENGINE_COMPONENT(ConfigurableJoint, Behaviour)

public:
    Ref<Rigidbody> connectedBody;
    Vector3 anchor;  // local to this object
    Vector3 axis{1, 0, 0};
    Vector3 secondaryAxis{0, 1, 0};
    bool autoConfigureConnectedAnchor = true;
    Vector3 connectedAnchor;  // local to the connected body (or world)
    ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
    // "Never breaks" is the largest float rather than infinity, which scene files cannot hold.
    float breakForce = std::numeric_limits<float>::max();
    float breakTorque = std::numeric_limits<float>::max();
    bool enableCollision = false;
    float linearLimit = 0.0f;    // world units beyond the rest distance, for Limited linear motion
    float angularLimit = 45.0f;  // degrees from the rest direction, for Limited angular motion

    void OnActivate() override;
    void OnDeactivate() override;
};

}  // namespace engine
