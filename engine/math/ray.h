#pragma once
// Half-line from an origin along a unit direction.

#include "engine/math/vector3.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::Forward();

    Ray() = default;
    // direction is normalised; a (near) zero direction stays zero.
    Ray(Vector3 p_origin, Vector3 p_direction) : origin(p_origin), direction(p_direction.normalized()) {}

    constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
