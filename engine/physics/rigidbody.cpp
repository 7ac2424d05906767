/*
 * Registers the settings under their field names and keeps the physics world's list of bodies in
 * step with activation, which makes the colliders on and below the object look up their body
 * again.
 */
#include "engine/physics/rigidbody.h"

#include "engine/physics/physics_world.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/world.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(Rigidbody, "engine.Rigidbody")
void Rigidbody::Reflect(TypeBuilder<Rigidbody>& type) {
    type.fields.add("mass", &Rigidbody::mass);
    type.fields.add("drag", &Rigidbody::drag);
    type.fields.add("angularDrag", &Rigidbody::angularDrag);
    type.fields.add("isKinematic", &Rigidbody::isKinematic);
    type.fields.add("useGravity", &Rigidbody::useGravity);
}

void Rigidbody::OnActivate() { world().GetSystem<PhysicsWorld>().RegisterBody(*this); }

void Rigidbody::OnDeactivate() {
    // The lookup may yield null, and then there is no list to leave.
    if (auto* physics = world().FindSystem<PhysicsWorld>()) physics->UnregisterBody(*this);
}

}  // namespace engine
