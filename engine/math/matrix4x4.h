#pragma once
// 4x4 float matrix, column-major (m[col * 4 + row]) so data() uploads straight to GL.
// Points are columns: M * p, and A * B applies B first.
//
// Camera convention: view space looks along +z (x right, y up); Perspective and Ortho map
// view-space z = near to NDC depth -1 and z = far to +1, with clip w = +z (GL-style NDC).

#include <type_traits>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

namespace engine {

struct Matrix4x4 {
    float m[16] = {};  // zero matrix by default, like every other value type here

    static constexpr Matrix4x4 Zero() { return {}; }
    static constexpr Matrix4x4 Identity() {
        Matrix4x4 r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
        return r;
    }

    // Translation * Rotation * Scale: scales, then rotates, then moves.
    static Matrix4x4 TRS(Vector3 pos, Quaternion rot, Vector3 scale);
    static Matrix4x4 Translate(Vector3 v);
    static Matrix4x4 Scale(Vector3 v);
    static Matrix4x4 Rotate(Quaternion q);
    // fovY in degrees (full vertical angle), aspect = width / height, 0 < zNear < zFar.
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // View matrix: maps eye to the origin, looking along +z towards target with +y near up.
    static Matrix4x4 LookAt(Vector3 eye, Vector3 target, Vector3 up);

    constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }
    constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }
    float* data() { return m; }
    const float* data() const { return m; }

    constexpr Vector4 GetColumn(int col) const {
        return {m[col * 4 + 0], m[col * 4 + 1], m[col * 4 + 2], m[col * 4 + 3]};
    }
    constexpr void SetColumn(int col, Vector4 v) {
        m[col * 4 + 0] = v.x;
        m[col * 4 + 1] = v.y;
        m[col * 4 + 2] = v.z;
        m[col * 4 + 3] = v.w;
    }
    constexpr Vector4 GetRow(int row) const { return {m[row], m[4 + row], m[8 + row], m[12 + row]}; }
    constexpr void SetRow(int row, Vector4 v) {
        m[row] = v.x;
        m[4 + row] = v.y;
        m[8 + row] = v.z;
        m[12 + row] = v.w;
    }
    // Translation part of an affine matrix.
    constexpr Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

    // Full transform with perspective divide (skipped when w is 0, where the point has no image).
    Vector3 MultiplyPoint(Vector3 p) const;
    // Affine transform: ignores the bottom row, fast path for object matrices.
    constexpr Vector3 MultiplyPoint3x4(Vector3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    // Direction transform: upper 3x3 only, no translation.
    constexpr Vector3 MultiplyVector(Vector3 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }

    // General inverse; the zero matrix when singular (determinant exactly 0).
    Matrix4x4 inverse() const;
    // As inverse(), but says whether the matrix could be inverted.
    bool TryInverse(Matrix4x4& r_inverse) const;
    Matrix4x4 transpose() const;
    float determinant() const;
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& a, Vector4 v);
bool operator==(const Matrix4x4& a, const Matrix4x4& b);
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }

static_assert(std::is_standard_layout_v<Matrix4x4> && std::is_trivially_copyable_v<Matrix4x4> &&
              sizeof(Matrix4x4) == 16 * sizeof(float));

}  // namespace engine
