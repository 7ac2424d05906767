#pragma once
// Three-component float vector. World axes: right +x, up +y, forward +z (left-handed).

#include <cassert>
#include <type_traits>

#include "engine/math/mathf.h"
#include "engine/math/vector2.h"

namespace engine {

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float p_x, float p_y, float p_z) : x(p_x), y(p_y), z(p_z) {}

    constexpr float& operator[](int i) {
        assert(i >= 0 && i < 3);
        return i == 0 ? x : (i == 1 ? y : z);
    }
    constexpr float operator[](int i) const {
        assert(i >= 0 && i < 3);
        return i == 0 ? x : (i == 1 ? y : z);
    }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
    // Unit vector in the same direction; the zero vector when the length is <= 0.00001.
    // A NaN vector also gives zero.
    Vector3 normalized() const {
        const float m = magnitude();
        if (!(m > 1e-5f)) return Vector3();
        if (m < Mathf::Infinity) return Vector3(x / m, y / m, z / m);
        // The squares overflowed: scale down by the largest component first.
        const float big = Mathf::Max(Mathf::Abs(x), Mathf::Max(Mathf::Abs(y), Mathf::Abs(z)));
        if (!(big < Mathf::Infinity)) return Vector3();
        return Vector3(x / big, y / big, z / big).normalized();
    }
    void Normalize() { *this = normalized(); }

    constexpr Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vector3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Down() { return {0, -1, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Back() { return {0, 0, -1}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Left() { return {-1, 0, 0}; }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Cross(Up, Forward) == Right, Cross(Forward, Right) == Up.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vector3 a, Vector3 b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z).magnitude(); }
    // t clamped to 0..1.
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static constexpr Vector3 Min(Vector3 a, Vector3 b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(Vector3 a, Vector3 b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }

    // Steps cur towards target by at most maxDistance, never past it.
    static Vector3 MoveTowards(Vector3 cur, Vector3 target, float maxDistance);
    // Unsigned angle in degrees, 0..180; 0 if either vector is (near) zero.
    static float Angle(Vector3 from, Vector3 to);
    // Angle from `from` to `to` in degrees, signed by the side of `axis` the turn goes round.
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
    // Component of v along onNormal; zero when onNormal is (near) zero.
    static Vector3 Project(Vector3 v, Vector3 onNormal);
    // v with its component along planeNormal removed.
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
    // Mirror of direction in the plane with the given (unit) normal.
    static Vector3 Reflect(Vector3 direction, Vector3 normal);
    // v shortened to maxLength if longer; direction kept.
    static Vector3 ClampMagnitude(Vector3 v, float maxLength);
};

constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
constexpr Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
// Exact comparison; use Vector3::Distance for tolerance.
constexpr bool operator==(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
constexpr bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }

// Scene files and GL uploads read the components as a float array.
static_assert(std::is_standard_layout_v<Vector3> && std::is_trivially_copyable_v<Vector3> &&
              sizeof(Vector3) == 3 * sizeof(float));

// Conversions are spelled out rather than implicit, so a dropped z is always visible.
constexpr Vector3 ToVector3(Vector2 v, float z = 0.0f) { return {v.x, v.y, z}; }
constexpr Vector2 ToVector2(Vector3 v) { return {v.x, v.y}; }

}  // namespace engine
