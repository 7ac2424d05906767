#pragma once
// HairComponentBuilder: an authoring tool for a hair built as a chain of physics nodes. Its
// "Build Hair" command walks down the chain of nested objects starting at its own (each node's
// first child, until a node without children) and joins every node to the body of the node
// above with a new configurable joint. Nodes are expected to carry their bodies already.
#include "engine/math/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

class HairComponentBuilder : public engine::Behaviour {
    ENGINE_COMPONENT(HairComponentBuilder, engine::Behaviour)

public:
    // Authoring values offered to content; the build step reads none of them.
    engine::Vector3 ColliderSize{0.0f, 0.0f, 0.0f};
    float SphereColliderRadius = 0.0f;
    engine::Ref<engine::Transform> EndTransform;

    // The "Build Hair" command. Every run adds one joint per node, even where one exists.
    void BuildHair();

private:
    // Joins p_trans to p_parentRB (none: anchored to the world), then goes on down its first
    // child. Walks the chain in a loop so that a long chain cannot exhaust the stack.
    void BuilHairOnChildren(engine::Transform* p_trans, engine::Rigidbody* p_parentRB);
};
