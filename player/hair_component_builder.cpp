/*
 * Adds a joint to each node of a first-child chain and connects it to the body of the node
 * directly above. BuildHair starts the walk at the component's own transform with no parent body,
 * and the loop carries the current node and the last node's body downwards.
 */
#include "player/hair_component_builder.h"

#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

ENGINE_DEFINE_COMPONENT(HairComponentBuilder, "HairComponentBuilder")
void HairComponentBuilder::Reflect(engine::TypeBuilder<HairComponentBuilder>& type) {
    type.fields.add("ColliderSize", &HairComponentBuilder::ColliderSize);
    type.fields.add("SphereColliderRadius", &HairComponentBuilder::SphereColliderRadius);
    type.fields.add("EndTransform", &HairComponentBuilder::EndTransform);
    type.methods.add("BuildHair", &HairComponentBuilder::BuildHair);
}

void HairComponentBuilder::BuildHair() { BuilHairOnChildren(&transform(), nullptr); }

void HairComponentBuilder::BuilHairOnChildren(engine::Transform* p_trans, engine::Rigidbody* p_parentRB) {
    // Hold the walk through checked handles: adding a joint runs its lifecycle.
    engine::Ref<engine::Transform> node(p_trans);
    engine::Ref<engine::Rigidbody> parentBody(p_parentRB);
    while (engine::Transform* trans = node.get()) {
        engine::SceneObject& object = trans->sceneObject();
        engine::Rigidbody* body = object.GetComponent<engine::Rigidbody>();
        auto* joint = object.AddComponent<engine::ConfigurableJoint>();
        // For a chain A, B, C with bodies, A's joint stays unconnected, B's connects to A and C's
        // to B.
        if (joint && parentBody) joint->connectedBody = parentBody;
        // Only the first child carries the chain on; further branches get no joints.
        node = trans->childCount() > 0 ? trans->GetChild(0) : nullptr;
        // Replaced even when this node has no body: the child's joint is then left unconnected
        // rather than tied to a body further up.
        parentBody = body;
    }
}
