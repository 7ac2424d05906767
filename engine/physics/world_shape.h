#pragma once
// WorldShape: a collider's shape placed in the world (an oriented box, a sphere or a capsule),
// and the narrow phase on it: overlap tests, bounds, closest points and ray casts.
//
// Touching counts as overlapping everywhere (shapes whose surfaces meet overlap), and every
// overlap test gives the same answer for (a, b) and (b, a).
#include <cstdint>

#include "engine/math/bounds.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule };

struct WorldShape {
    ShapeKind kind = ShapeKind::Sphere;
    Vector3 center;  // box and sphere centre; a capsule's segment middle
    Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};  // box: unit axes
    Vector3 halfExtents;                                                      // box, along its axes, never negative
    float radius = 0.0f;                                                      // sphere and capsule, never negative
    Vector3 p0, p1;                                                           // capsule: ends of the inner segment

    static WorldShape Box(Vector3 p_center, Vector3 p_halfExtents, Quaternion p_rotation);
    static WorldShape Sphere(Vector3 p_center, float p_radius);
    static WorldShape Capsule(Vector3 p_end0, Vector3 p_end1, float p_radius);
};

// World axis-aligned box that holds the shape.
struct Aabb {
    Vector3 min;
    Vector3 max;

    constexpr bool Intersects(const Aabb& p_other) const {
        return min.x <= p_other.max.x && max.x >= p_other.min.x && min.y <= p_other.max.y && max.y >= p_other.min.y &&
               min.z <= p_other.max.z && max.z >= p_other.min.z;
    }
    Bounds ToBounds() const {
        Bounds b;
        b.SetMinMax(min, max);
        return b;
    }
};

Aabb BoundsOf(const WorldShape& p_shape);
bool ShapesOverlap(const WorldShape& p_a, const WorldShape& p_b);
// Point of the shape nearest to p: p itself when p is inside.
Vector3 ClosestPointOnShape(const WorldShape& p_shape, Vector3 p_point);
// First point where the ray from `origin` along the unit `direction` enters the shape within
// maxDistance. A ray that starts inside the shape does not hit it.
bool RaycastShape(const WorldShape& p_shape, Vector3 p_origin, Vector3 p_direction, float p_maxDistance,
                  float& r_distance, Vector3& r_normal);

}  // namespace engine
