/*
 * Ties a collider to its world's PhysicsWorld: activation registers it, later setting changes mark
 * it, and deactivation or destruction takes it out. While m_physics is null a changed setting is
 * just stored.
 */
#include "engine/physics/collider.h"

#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/world.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(Collider, "engine.Collider")
void Collider::Reflect(TypeBuilder<Collider>& type) { type.fields.add("isTrigger", &Collider::m_isTrigger); }

Collider::~Collider() {
    // The derived part is already destroyed here, so Unregister must not call worldShape(), which
    // is pure virtual at this point.
    if (m_physics) m_physics->Unregister(*this);
}

void Collider::SetIsTrigger(bool p_isTrigger) {
    if (m_isTrigger == p_isTrigger) return;
    m_isTrigger = p_isTrigger;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (m_physics) m_physics->MarkChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return PhysicsWorld::FindBody(transform()); }

// Computed from a fresh shape, not the cached one.
Bounds Collider::bounds() const { return BoundsOf(worldShape()).ToBounds(); }

Vector3 Collider::ClosestPoint(Vector3 p_point) const { return ClosestPointOnShape(worldShape(), p_point); }

void Collider::OnActivate() { world().GetSystem<PhysicsWorld>().Register(*this); }

void Collider::OnDeactivate() {
    if (m_physics) m_physics->Unregister(*this);
}

}  // namespace engine
