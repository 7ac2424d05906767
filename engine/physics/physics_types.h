#pragma once
// Small value types of the physics queries.
#include <cstdint>

#include "engine/math/vector3.h"

namespace engine {

class Collider;

// Whether a query finds trigger colliders: as the world's queriesHitTriggers says (true unless
// changed), never, or always.
enum class QueryTriggerInteraction : std::uint8_t { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Collider* collider = nullptr;  // valid for the moment, like a query result
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
};

}  // namespace engine
