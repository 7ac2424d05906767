#pragma once
// JointSolver: moves the bodies that configurable joints hang from one another, so that a chain
// of nodes (a hair built with "Build Hair") swings as its anchor moves. Obtained with
// world.GetSystem<JointSolver>(); joints add and remove themselves as they activate and
// deactivate.
//
// At every fixed step (after OnFixedUpdate), in the order the joints became active (parents
// before children, as activation walks):
//   - A joint whose own body is missing or kinematic, or which has no connected body, is an
//     anchor: its node goes where its transform puts it.
//   - Any other node is a point mass (Verlet): it keeps its speed less its body's drag per second,
//     falls under gravity when its body uses gravity, and is then held to the connected body's
//     node: within rest distance + linearLimit when a linear motion is Limited, else at its rest
//     distance when all three are Locked (else no hold); and within angularLimit degrees of its
//     rest direction when an angular motion is Limited, else along it when all three are Locked. The rest
//     distance and direction are taken at the joint's first step; the direction is the parent's
//     own segment for a simulated parent, else the rest direction turned with the parent.
//   - The node's world position is written to its transform (its rotation is left alone).
// Nothing allocates in the steady state.
#include <vector>

#include "engine/math/vector3.h"
#include "engine/scene/ref.h"
#include "engine/scene/world_system.h"

namespace engine {

class ConfigurableJoint;

class JointSolver final : public WorldSystem {
public:
    static constexpr float kGravity = -9.81f;

    void OnFixedStep(World& p_world) override;
    // One step of p_dt seconds (OnFixedStep runs it with the fixed step).
    void Step(float p_dt);

    void Add(ConfigurableJoint& p_joint);
    void Remove(ConfigurableJoint& p_joint);
    std::size_t jointCount() const { return m_nodes.size(); }

private:
    struct Node {
        Ref<ConfigurableJoint> joint;
        Vector3 position;
        Vector3 previous;
        Vector3 restLocalDirection;  // in the parent's frame
        float restDistance = 0.0f;
        bool started = false;
    };
    // The node of the body a joint connects to, when it is one of ours and simulated.
    const Node* SimulatedNodeOf(const ConfigurableJoint& p_joint) const;

    std::vector<Node> m_nodes;
};

}  // namespace engine
