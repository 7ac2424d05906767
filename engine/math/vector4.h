/*
 * A plain value type: four floats reachable by name or by index, with component-wise arithmetic
 * that takes its operands by value and can run at compile time.
 */
#pragma once
// Four-component float vector: matrix columns and rows, homogeneous points.

#include <cassert>
#include <type_traits>

#include "engine/math/vector3.h"

namespace engine {

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;

    constexpr Vector4() = default;
    constexpr Vector4(float p_x, float p_y, float p_z, float p_w) : x(p_x), y(p_y), z(p_z), w(p_w) {}
    constexpr Vector4(Vector3 v, float p_w) : x(v.x), y(v.y), z(v.z), w(p_w) {}

    // Compares the index rather than offsetting a pointer from x, which a constant expression
    // would not allow.
    constexpr float& operator[](int i) {
        assert(i >= 0 && i < 4);
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }
    constexpr float operator[](int i) const {
        assert(i >= 0 && i < 4);
        return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
    }
    constexpr Vector3 xyz() const { return {x, y, z}; }

    static constexpr float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
};

constexpr Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr Vector4 operator*(Vector4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
constexpr Vector4 operator*(float s, Vector4 a) { return a * s; }
// Exact comparison with no tolerance: -0 equals 0, and a vector holding a NaN is unequal even to
// itself.
constexpr bool operator==(Vector4 a, Vector4 b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
constexpr bool operator!=(Vector4 a, Vector4 b) { return !(a == b); }

// Holds the layout to four packed floats, so arrays can be copied as raw bytes; an added member or
// virtual function stops the build here.
static_assert(std::is_standard_layout_v<Vector4> && std::is_trivially_copyable_v<Vector4> &&
              sizeof(Vector4) == 4 * sizeof(float));

}  // namespace engine
