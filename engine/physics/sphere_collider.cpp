/*
 * Turns a local centre and radius into a world sphere; both setters end with ShapeChanged, since
 * either value alters that sphere.
 */
#include "engine/physics/sphere_collider.h"

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/transform.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(SphereCollider, "engine.SphereCollider")
void SphereCollider::Reflect(TypeBuilder<SphereCollider>& type) {
    type.fields.add("center", &SphereCollider::m_center);
    type.fields.add("radius", &SphereCollider::m_radius);
}

void SphereCollider::SetCenter(Vector3 p_center) {
    m_center = p_center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float p_radius) {
    m_radius = p_radius;
    ShapeChanged();
}

WorldShape SphereCollider::worldShape() const {
    const Transform& t = transform();
    const Vector3 s = t.lossyScale();
    // A sphere cannot stretch unevenly, so the largest axis by size counts: scale (1, -3, 2) with
    // radius 0.5 gives 1.5.
    const float scale = Mathf::Max(Mathf::Abs(s.x), Mathf::Max(Mathf::Abs(s.y), Mathf::Abs(s.z)));
    return WorldShape::Sphere(t.TransformPoint(m_center), Mathf::Abs(m_radius) * scale);
}

}  // namespace engine
