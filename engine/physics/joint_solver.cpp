/*
 * Swings chains of joints with Verlet steps: speed is not stored but is the difference between a
 * node's current and previous position. One pass over m_nodes moves each node freely, turns it
 * back within its angle, corrects its distance and writes its transform. A child takes its anchor
 * from the parent's transform, so the parent must come earlier in the list for its new position to
 * count. Corrections move only the child, never the parent.
 */
#include "engine/physics/joint_solver.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

namespace engine {

namespace {

// Separates swinging nodes from anchors, for Step and SimulatedNodeOf alike.
bool Simulated(const ConfigurableJoint& p_joint) {
    const Rigidbody* body = p_joint.sceneObject().GetComponent<Rigidbody>();
    return body && !body->isKinematic && p_joint.connectedBody.get();
}

// One matching axis is enough: x Limited with y and z Free counts as Limited for the whole joint.
bool AnyIs(const ConfigurableJoint& j, ConfigurableJointMotion m, bool p_angular) {
    if (p_angular) return j.angularXMotion == m || j.angularYMotion == m || j.angularZMotion == m;
    return j.xMotion == m || j.yMotion == m || j.zMotion == m;
}

// Turns p_dir towards p_reference until it is at most p_maxRadians away (both unit length).
Vector3 ClampAngle(Vector3 p_dir, Vector3 p_reference, float p_maxRadians) {
    // Rounding can carry the dot product of unit vectors past 1, where acos gives NaN.
    const float cosine = Mathf::Clamp(Vector3::Dot(p_dir, p_reference), -1.0f, 1.0f);
    if (std::acos(cosine) <= p_maxRadians) return p_dir;
    // The part of p_dir at right angles to the reference. With the reference down, p_dir along +x
    // and a limit of 30 degrees, the result is about (0.5, -0.87, 0).
    Vector3 across = p_dir - p_reference * cosine;
    if (across.sqrMagnitude() < 1e-12f) {
        // Straight back: any side will do; pick one at right angles to the reference.
        across = Vector3::Cross(p_reference, std::fabs(p_reference.y) < 0.9f ? Vector3::Up() : Vector3::Right());
    }
    across = across.normalized();
    return p_reference * std::cos(p_maxRadians) + across * std::sin(p_maxRadians);
}

}  // namespace

void JointSolver::Add(ConfigurableJoint& p_joint) {
    for (const Node& n : m_nodes)
        if (n.joint.get() == &p_joint) return;
    Node node;
    node.joint = &p_joint;
    m_nodes.push_back(node);
}

void JointSolver::Remove(ConfigurableJoint& p_joint) {
    // Also drops nodes whose joint is gone. remove_if keeps the order of the rest, which the
    // parent-first pass relies on.
    m_nodes.erase(std::remove_if(m_nodes.begin(), m_nodes.end(),
                                 [&](const Node& n) { return n.joint.get() == &p_joint || !n.joint; }),
                  m_nodes.end());
}

const JointSolver::Node* JointSolver::SimulatedNodeOf(const ConfigurableJoint& p_joint) const {
    const Rigidbody* parent = p_joint.connectedBody.get();
    if (!parent) return nullptr;
    for (const Node& n : m_nodes) {
        const ConfigurableJoint* j = n.joint.get();
        // Matches by scene object, since connectedBody names a body while nodes hold joints.
        if (j && &j->sceneObject() == &parent->sceneObject() && Simulated(*j) && n.started) return &n;
    }
    return nullptr;
}

void JointSolver::OnFixedStep(World& p_world) { Step(p_world.fixedDeltaTime()); }

void JointSolver::Step(float p_dt) {
    // The negated test refuses a NaN step as well as zero and negative ones.
    if (!(p_dt > 0.0f)) return;
    for (Node& node : m_nodes) {
        ConfigurableJoint* joint = node.joint.get();
        if (!joint) continue;
        Transform& self = joint->transform();
        const Rigidbody* parentBody = joint->connectedBody.get();
        if (!Simulated(*joint)) {
            node.position = node.previous = self.position();
            node.started = true;
            continue;
        }
        const Transform& parent = parentBody->transform();
        const Vector3 anchor = parent.position();
        if (!node.started) {
            node.position = node.previous = self.position();
            const Vector3 offset = node.position - anchor;
            node.restDistance = offset.magnitude();
            const Vector3 dir = node.restDistance > 1e-6f ? offset / node.restDistance : Vector3::Down();
            // Kept in the parent's frame, so multiplying by the parent's current rotation turns it
            // along.
            node.restLocalDirection = Quaternion::Inverse(parent.rotation()) * dir;
            node.started = true;
        }
        const Rigidbody& body = *joint->sceneObject().GetComponent<Rigidbody>();
        // Drag 2 at a 0.02 s step keeps 0.96 of the motion; the clamp stops heavy drag from
        // reversing it.
        const float keep = Mathf::Clamp01(1.0f - Mathf::Max(body.drag, 0.0f) * p_dt);
        const Vector3 velocity = (node.position - node.previous) * keep;
        node.previous = node.position;
        node.position += velocity;
        // Velocity here is displacement per step, hence the squared time: at 0.02 s gravity adds
        // about -0.0039 units.
        if (body.useGravity) node.position.y += kGravity * p_dt * p_dt;

        Vector3 offset = node.position - anchor;
        float distance = offset.magnitude();
        Vector3 dir = distance > 1e-6f ? offset / distance : parent.rotation() * node.restLocalDirection;
        // The angle first, then the distance along the turned direction.
        const bool angleLimited = AnyIs(*joint, ConfigurableJointMotion::Limited, true);
        const bool angleLocked = !angleLimited && !AnyIs(*joint, ConfigurableJointMotion::Free, true);
        if (angleLimited || angleLocked) {
            Vector3 reference = parent.rotation() * node.restLocalDirection;
            if (const Node* above = SimulatedNodeOf(*joint)) {
                if (const ConfigurableJoint* aboveJoint = above->joint.get()) {
                    if (const Rigidbody* grand = aboveJoint->connectedBody.get()) {
                        // The segment from the grandparent to the parent, so the limit measures
                        // the bend between neighbouring segments.
                        const Vector3 segment = above->position - grand->transform().position();
                        if (segment.sqrMagnitude() > 1e-12f) reference = segment.normalized();
                    }
                }
            }
            dir =
                ClampAngle(dir, reference, angleLocked ? 0.0f : Mathf::Max(joint->angularLimit, 0.0f) * Mathf::Deg2Rad);
        }
        // Limited caps only the far side: rest 1 with limit 0.2 cuts 1.5 to 1.2 but leaves 0.4
        // alone.
        if (AnyIs(*joint, ConfigurableJointMotion::Limited, false)) {
            distance = Mathf::Min(distance, node.restDistance + Mathf::Max(joint->linearLimit, 0.0f));
        } else if (!AnyIs(*joint, ConfigurableJointMotion::Free, false)) {
            distance = node.restDistance;
        }
        // previous is left uncorrected, so the correction itself becomes part of the next step's
        // velocity.
        node.position = anchor + dir * distance;
        self.SetPosition(node.position);
    }
}

}  // namespace engine
