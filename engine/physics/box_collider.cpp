/*
 * Turns a local centre and size into an oriented box in world space, and reports each setting
 * change through ShapeChanged() so that the cached shape follows.
 */
#include "engine/physics/box_collider.h"

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/transform.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(BoxCollider, "engine.BoxCollider")
void BoxCollider::Reflect(TypeBuilder<BoxCollider>& type) {
    type.fields.add("center", &BoxCollider::m_center);
    type.fields.add("size", &BoxCollider::m_size);
}

void BoxCollider::SetCenter(Vector3 p_center) {
    m_center = p_center;
    ShapeChanged();
}

void BoxCollider::SetSize(Vector3 p_size) {
    m_size = p_size;
    ShapeChanged();
}

WorldShape BoxCollider::worldShape() const {
    const Transform& t = transform();
    // Size (2, 4, 2) under lossy scale (3, 1, 1) gives half extents (3, 2, 1).
    const Vector3 half = Vector3::Scale(m_size * 0.5f, t.lossyScale());
    return WorldShape::Box(t.TransformPoint(m_center), half, t.rotation());
}

}  // namespace engine
