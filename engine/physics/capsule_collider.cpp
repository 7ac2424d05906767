/*
 * Turns the capsule's local settings into a world-space segment and radius. Setters store a value
 * and then call ShapeChanged(), while worldShape() works everything out anew from the current
 * transform.
 */
#include "engine/physics/capsule_collider.h"

#include <string>

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/transform.h"
#include "engine/services/log.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(CapsuleCollider, "engine.CapsuleCollider")
void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& type) {
    type.fields.add("center", &CapsuleCollider::m_center);
    type.fields.add("radius", &CapsuleCollider::m_radius);
    type.fields.add("height", &CapsuleCollider::m_height);
    type.fields.add("direction", &CapsuleCollider::m_direction);
}

void CapsuleCollider::SetCenter(Vector3 p_center) {
    m_center = p_center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float p_radius) {
    m_radius = p_radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float p_height) {
    m_height = p_height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int p_direction) {
    // A refused direction returns before ShapeChanged(), so the shape is not marked for nothing.
    if (p_direction < 0 || p_direction > 2) {
        Log::Error("CapsuleCollider direction " + std::to_string(p_direction) +
                       " is not an axis (0 x, 1 y, 2 z); it stays " + std::to_string(m_direction),
                   name());
        return;
    }
    m_direction = p_direction;
    ShapeChanged();
}

WorldShape CapsuleCollider::worldShape() const {
    const Transform& t = transform();
    // A direction loaded out of range reads as the default y axis.
    const int axis = m_direction >= 0 && m_direction <= 2 ? m_direction : 1;
    const Vector3 s = t.lossyScale();
    const float along = Mathf::Abs(s[axis]);
    // The remainders pick the two other axes: for y (1) they are z (2) and x (0).
    const float across = Mathf::Max(Mathf::Abs(s[(axis + 1) % 3]), Mathf::Abs(s[(axis + 2) % 3]));
    const float radius = Mathf::Abs(m_radius) * across;
    // The segment joins the cap centres, so one radius comes off half the height. Height 2, radius
    // 0.5, scale (1, 3, 2) along y: radius 0.5 * 2 = 1, half segment 1 * 3 - 1 = 2.
    const float halfSegment = Mathf::Max(Mathf::Abs(m_height) * 0.5f * along - radius, 0.0f);
    Vector3 localAxis;
    localAxis[axis] = 1.0f;
    const Vector3 c = t.TransformPoint(m_center);
    // The axis is only rotated, because halfSegment already holds the scale.
    const Vector3 d = t.rotation() * localAxis * halfSegment;
    return WorldShape::Capsule(c - d, c + d, radius);
}

}  // namespace engine
