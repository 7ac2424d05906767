#pragma once
// Two-component float vector, for screen points, touch deltas and 2D directions.

#include <cassert>
#include <type_traits>

#include "engine/math/mathf.h"

namespace engine {

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float p_x, float p_y) : x(p_x), y(p_y) {}

    constexpr float& operator[](int i) {
        assert(i >= 0 && i < 2);
        return i == 0 ? x : y;
    }
    constexpr float operator[](int i) const {
        assert(i >= 0 && i < 2);
        return i == 0 ? x : y;
    }

    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
    // Unit vector in the same direction; the zero vector when the length is <= 0.00001.
    // A NaN vector also gives zero.
    Vector2 normalized() const {
        const float m = magnitude();
        if (!(m > 1e-5f)) return Vector2();
        if (m < Mathf::Infinity) return Vector2(x / m, y / m);
        // The squares overflowed: scale down by the larger component first.
        const float big = Mathf::Max(Mathf::Abs(x), Mathf::Abs(y));
        if (!(big < Mathf::Infinity)) return Vector2();
        return Vector2(x / big, y / big).normalized();
    }
    void Normalize() { *this = normalized(); }

    constexpr Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr Vector2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }

    static constexpr Vector2 Zero() { return {0, 0}; }
    static constexpr Vector2 One() { return {1, 1}; }
    static constexpr Vector2 Up() { return {0, 1}; }
    static constexpr Vector2 Down() { return {0, -1}; }
    static constexpr Vector2 Right() { return {1, 0}; }
    static constexpr Vector2 Left() { return {-1, 0}; }

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static float Distance(Vector2 a, Vector2 b) { return Vector2(a.x - b.x, a.y - b.y).magnitude(); }
    // t clamped to 0..1.
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        t = Mathf::Clamp01(t);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    // Steps cur towards target by at most maxDistance, never past it.
    static Vector2 MoveTowards(Vector2 cur, Vector2 target, float maxDistance) {
        const Vector2 to(target.x - cur.x, target.y - cur.y);
        const float sq = to.sqrMagnitude();
        if (sq == 0.0f || (maxDistance >= 0.0f && sq <= maxDistance * maxDistance)) return target;
        const float d = Mathf::Sqrt(sq);
        return {cur.x + to.x / d * maxDistance, cur.y + to.y / d * maxDistance};
    }
    static constexpr Vector2 Min(Vector2 a, Vector2 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
    static constexpr Vector2 Max(Vector2 a, Vector2 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
    // Unsigned angle in degrees, 0..180; 0 if either vector is (near) zero.
    static float Angle(Vector2 from, Vector2 to) {
        const float cross = from.x * to.y - from.y * to.x;
        const float dot = Dot(from, to);
        if (cross == 0.0f && dot == 0.0f) return 0.0f;
        return Mathf::Abs(Mathf::Atan2(cross, dot)) * Mathf::Rad2Deg;
    }
    // Signed angle in degrees, -180..180, positive counter-clockwise (x towards y).
    static float SignedAngle(Vector2 from, Vector2 to) {
        const float cross = from.x * to.y - from.y * to.x;
        const float dot = Dot(from, to);
        if (cross == 0.0f && dot == 0.0f) return 0.0f;
        return Mathf::Atan2(cross, dot) * Mathf::Rad2Deg;
    }
    static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
        const float sq = v.sqrMagnitude();
        if (sq <= maxLength * maxLength) return v;
        const float m = Mathf::Sqrt(sq);
        return {v.x / m * maxLength, v.y / m * maxLength};
    }
};

constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
constexpr Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
constexpr Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
constexpr Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
// Exact comparison; use Vector2::Distance or the test helpers for tolerance.
constexpr bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
constexpr bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }

// Scene files and GL uploads read the components as a float array.
static_assert(std::is_standard_layout_v<Vector2> && std::is_trivially_copyable_v<Vector2> &&
              sizeof(Vector2) == 2 * sizeof(float));

}  // namespace engine
