/*
 * Builds, converts and measures vectors without keeping any state of its own. Vector arguments
 * arrive by value, so the component replacers edit their own copy and hand it back, leaving the
 * caller's vector as it was. Results go out by return value, except the length that
 * NormalizeMagnitude writes through its reference.
 */
#include "util/vector_extensions.h"

#include <cmath>

#include "engine/services/random.h"

using engine::Bounds;
using engine::Vector2;
using engine::Vector3;

Vector3 VectorExtensions::WithX(Vector3 vec, float x) {
    vec.x = x;
    return vec;
}

Vector3 VectorExtensions::WithY(Vector3 vec, float y) {
    vec.y = y;
    return vec;
}

Vector3 VectorExtensions::WithZ(Vector3 vec, float z) {
    vec.z = z;
    return vec;
}

Vector2 VectorExtensions::WithX(Vector2 vec, float x) {
    vec.x = x;
    return vec;
}

Vector2 VectorExtensions::WithY(Vector2 vec, float y) {
    vec.y = y;
    return vec;
}

Vector3 VectorExtensions::Change(Vector3 org, std::optional<float> x, std::optional<float> y, std::optional<float> z) {
    // Only an empty optional falls back to `org`, so a given 0 still replaces the component.
    return Vector3(x.value_or(org.x), y.value_or(org.y), z.value_or(org.z));
}

Vector3 VectorExtensions::ToVector3(Vector2 vec) { return Vector3(vec.x, vec.y, 0.0f); }

Vector2 VectorExtensions::ToVector2(Vector3 vec) { return Vector2(vec.x, vec.y); }

Vector3 VectorExtensions::NormalizeMagnitude(Vector3 vec, float& mag) {
    // (3, 4, 0) sets `mag` to 5 and returns (0.6, 0.8, 0).
    mag = vec.magnitude();
    return Vector3(vec.x / mag, vec.y / mag, vec.z / mag);
}

Vector3 VectorExtensions::WithMagnitude(Vector3 vector, float length) { return vector.normalized() * length; }

Vector3 VectorExtensions::RandomRange(float minX, float minY, float minZ, float maxX, float maxY, float maxZ) {
    // Separate statements: the draws must happen in x, y, z order.
    const float x = engine::Random::Range(minX, maxX);
    // As constructor arguments these calls could run in any order, since C++ leaves that
    // unspecified.
    const float y = engine::Random::Range(minY, maxY);
    const float z = engine::Random::Range(minZ, maxZ);
    return Vector3(x, y, z);
}

Bounds VectorExtensions::GetEnclosingBounds(std::span<const Vector3> points) {
    if (points.empty()) {
        return Bounds(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f));
    }
    // Starting at the first point keeps the origin out: x values 2 and 4 span 2 to 4, not 0 to 4.
    Bounds bounds(points.front(), Vector3(0.0f, 0.0f, 0.0f));
    for (const Vector3& point : points.subspan(1)) {
        bounds.Encapsulate(point);
    }
    return bounds;
}

// Compares signed values, not absolute ones: (-5, 1, 2) gives (0, 0, 2).
Vector3 VectorExtensions::GetLongestDimension(Vector3 vec) {
    if (vec.x > vec.y && vec.x > vec.z) {
        return Vector3(vec.x, 0.0f, 0.0f);
    }
    if (vec.y > vec.x && vec.y > vec.z) {
        return Vector3(0.0f, vec.y, 0.0f);
    }
    return Vector3(0.0f, 0.0f, vec.z);
}

bool VectorExtensions::HasNaNComponent(Vector3 vector) {
    // Infinities are not NaN, so they do not count here.
    return std::isnan(vector.x) || std::isnan(vector.y) || std::isnan(vector.z);
}
