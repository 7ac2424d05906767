/*
 * Describes the joint's fields for reflection and enrols the joint with its world's JointSolver
 * while it is active. No motion is computed here: the solver reads the motions and limits from the
 * public fields during each step, so a change to them needs no notification.
 */
#include "engine/physics/configurable_joint.h"

#include "engine/physics/joint_solver.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/world.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(ConfigurableJoint, "engine.ConfigurableJoint")
void ConfigurableJoint::Reflect(TypeBuilder<ConfigurableJoint>& type) {
    type.fields.add("connectedBody", &ConfigurableJoint::connectedBody);
    type.fields.add("anchor", &ConfigurableJoint::anchor);
    type.fields.add("axis", &ConfigurableJoint::axis);
    type.fields.add("secondaryAxis", &ConfigurableJoint::secondaryAxis);
    type.fields.add("autoConfigureConnectedAnchor", &ConfigurableJoint::autoConfigureConnectedAnchor);
    type.fields.add("connectedAnchor", &ConfigurableJoint::connectedAnchor);
    type.fields.add("xMotion", &ConfigurableJoint::xMotion);
    type.fields.add("yMotion", &ConfigurableJoint::yMotion);
    type.fields.add("zMotion", &ConfigurableJoint::zMotion);
    type.fields.add("angularXMotion", &ConfigurableJoint::angularXMotion);
    type.fields.add("angularYMotion", &ConfigurableJoint::angularYMotion);
    type.fields.add("angularZMotion", &ConfigurableJoint::angularZMotion);
    type.fields.add("breakForce", &ConfigurableJoint::breakForce);
    type.fields.add("breakTorque", &ConfigurableJoint::breakTorque);
    type.fields.add("enableCollision", &ConfigurableJoint::enableCollision);
    type.fields.add("linearLimit", &ConfigurableJoint::linearLimit);
    type.fields.add("angularLimit", &ConfigurableJoint::angularLimit);
}

// Add appends, and the solver steps joints in that order. A parent activated after its child would
// leave the child following the position from the step before.
void ConfigurableJoint::OnActivate() { world().GetSystem<JointSolver>().Add(*this); }

// The node goes with its rest pose, so a simulated joint that is activated again takes its rest
// distance and direction from where it then stands.
void ConfigurableJoint::OnDeactivate() { world().GetSystem<JointSolver>().Remove(*this); }

}  // namespace engine
