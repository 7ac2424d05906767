/*
 * Builds transform, view and projection matrices, and multiplies, transposes and inverts them.
 * Vectors are columns on the right, so in a * b the right-hand matrix acts first, and m holds the
 * columns one after another with the translation in m[12] to m[14]. The camera looks along +z, and
 * both projections map zNear to -1 and zFar to +1. Determinant and inverse share one set of 2x2
 * minors.
 */
#include "engine/math/matrix4x4.h"

#include <cmath>

namespace engine {

// Expects a unit quaternion; it is not normalized here, and another length would distort the
// result. A quarter turn about z has z = w = 0.7071, so zz = wz = 0.5: the first column becomes
// (0, 1, 0), which sends +x to +y.
Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r = Identity();
    r(0, 0) = 1.0f - 2.0f * (yy + zz);
    r(0, 1) = 2.0f * (xy - wz);
    r(0, 2) = 2.0f * (xz + wy);
    r(1, 0) = 2.0f * (xy + wz);
    r(1, 1) = 1.0f - 2.0f * (xx + zz);
    r(1, 2) = 2.0f * (yz - wx);
    r(2, 0) = 2.0f * (xz - wy);
    r(2, 1) = 2.0f * (yz + wx);
    r(2, 2) = 1.0f - 2.0f * (xx + yy);
    return r;
}

Matrix4x4 Matrix4x4::Translate(Vector3 v) {
    Matrix4x4 r = Identity();
    r.m[12] = v.x;
    r.m[13] = v.y;
    r.m[14] = v.z;
    return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 v) {
    // Only the diagonal is set, so this relies on a new matrix starting out as zeros.
    Matrix4x4 r;
    r.m[0] = v.x;
    r.m[5] = v.y;
    r.m[10] = v.z;
    r.m[15] = 1.0f;
    return r;
}

// Equals Translate * Rotate * Scale without the two full products: a point is scaled first, then
// rotated, then moved.
Matrix4x4 Matrix4x4::TRS(Vector3 pos, Quaternion rot, Vector3 scale) {
    Matrix4x4 r = Rotate(rot);
    for (int row = 0; row < 3; ++row) {
        // Each column of the rotation is the image of one local axis, so scaling column by column
        // scales along the object's own axes.
        r(row, 0) *= scale.x;
        r(row, 1) *= scale.y;
        r(row, 2) *= scale.z;
    }
    r.m[12] = pos.x;
    r.m[13] = pos.y;
    r.m[14] = pos.z;
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
    // A degenerate camera gives identity rather than a matrix full of infinities.
    if (!(fovYDegrees > 0.0f && fovYDegrees < 180.0f) || aspect == 0.0f || zNear == zFar) {
        return Identity();
    }
    // Cotangent of half the vertical angle: 90 degrees gives 1, so a point at y = z lands on the
    // top edge.
    const float f = 1.0f / std::tan(fovYDegrees * Mathf::Deg2Rad * 0.5f);
    const float depth = zFar - zNear;
    Matrix4x4 r;
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    // With the w below, z = zNear gives clip z = -zNear and z = zFar gives zFar; dividing by w
    // makes these -1 and +1.
    r(2, 2) = (zFar + zNear) / depth;
    r(2, 3) = -2.0f * zFar * zNear / depth;
    r(3, 2) = 1.0f;  // clip w = view z, the camera looks along +z
    return r;
}

// Scales each range to a length of 2 and shifts its middle to 0: with left 0 and right 800, x = 0
// goes to -1 and x = 800 to +1. An empty range would divide by zero, so it gives identity.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    if (left == right || bottom == top || zNear == zFar) return Identity();
    Matrix4x4 r = Identity();
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    r(2, 2) = 2.0f / (zFar - zNear);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 eye, Vector3 target, Vector3 up) {
    // Same basis as the camera object's LookRotation, so view and transform always agree.
    const Quaternion rot = Quaternion::LookRotation(target - eye, up);
    const Vector3 r = rot.right(), u = rot.up(), f = rot.forward();
    Matrix4x4 v = Identity();
    // The camera axes go in as rows because the inverse of a rotation is its transpose. The last
    // column subtracts the eye's position along each axis, so eye itself maps to the origin.
    v.SetRow(0, Vector4(r, -Vector3::Dot(r, eye)));
    v.SetRow(1, Vector4(u, -Vector3::Dot(u, eye)));
    v.SetRow(2, Vector4(f, -Vector3::Dot(f, eye)));
    return v;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    const Vector4 r = *this * Vector4(p, 1.0f);
    // A point with w = 0 has no finite position, so its undivided coordinates are returned instead
    // of infinities.
    if (r.w == 0.0f) return r.xyz();
    const float inv = 1.0f / r.w;
    return {r.x * inv, r.y * inv, r.z * inv};
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) r(col, row) = (*this)(row, col);
    return r;
}

namespace {

// 2x2 minors of the top two and bottom two rows (Laplace expansion), shared by the
// determinant and the inverse.
struct Minors {
    float s[6];
    float c[6];
};

// s and c list the column pairs in the same order: 01, 02, 03, 12, 13, 23. Thus s[i] and c[5 - i]
// use complementary columns, which is how DeterminantOf pairs them. For Scale (2, 3, 4), s[0] = 6
// and c[5] = 4 are the only pair with a nonzero product, and the determinant is 24.
Minors ComputeMinors(const Matrix4x4& a) {
    Minors n;
    n.s[0] = a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0);
    n.s[1] = a(0, 0) * a(1, 2) - a(0, 2) * a(1, 0);
    n.s[2] = a(0, 0) * a(1, 3) - a(0, 3) * a(1, 0);
    n.s[3] = a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1);
    n.s[4] = a(0, 1) * a(1, 3) - a(0, 3) * a(1, 1);
    n.s[5] = a(0, 2) * a(1, 3) - a(0, 3) * a(1, 2);
    n.c[5] = a(2, 2) * a(3, 3) - a(2, 3) * a(3, 2);
    n.c[4] = a(2, 1) * a(3, 3) - a(2, 3) * a(3, 1);
    n.c[3] = a(2, 1) * a(3, 2) - a(2, 2) * a(3, 1);
    n.c[2] = a(2, 0) * a(3, 3) - a(2, 3) * a(3, 0);
    n.c[1] = a(2, 0) * a(3, 2) - a(2, 2) * a(3, 0);
    n.c[0] = a(2, 0) * a(3, 1) - a(2, 1) * a(3, 0);
    return n;
}

float DeterminantOf(const Minors& n) {
    return n.s[0] * n.c[5] - n.s[1] * n.c[4] + n.s[2] * n.c[3] + n.s[3] * n.c[2] - n.s[4] * n.c[1] + n.s[5] * n.c[0];
}

}  // namespace

float Matrix4x4::determinant() const { return DeterminantOf(ComputeMinors(*this)); }

bool Matrix4x4::TryInverse(Matrix4x4& r_inverse) const {
    const Matrix4x4& a = *this;
    const Minors n = ComputeMinors(a);
    const float det = DeterminantOf(n);
    // The second test also stops NaN or infinite entries from spreading into the inverse. The
    // output is written even on failure, so it never keeps old values.
    if (det == 0.0f || !std::isfinite(det)) {
        r_inverse = Zero();
        return false;
    }
    const float k = 1.0f / det;
    const float* s = n.s;
    const float* c = n.c;
    // Each entry is a cofactor, transposed and divided by the determinant. The minors are already
    // copied out, but a is still read while b is being written, so r_inverse must not be this same
    // matrix.
    Matrix4x4& b = r_inverse;
    b(0, 0) = (a(1, 1) * c[5] - a(1, 2) * c[4] + a(1, 3) * c[3]) * k;
    b(0, 1) = (-a(0, 1) * c[5] + a(0, 2) * c[4] - a(0, 3) * c[3]) * k;
    b(0, 2) = (a(3, 1) * s[5] - a(3, 2) * s[4] + a(3, 3) * s[3]) * k;
    b(0, 3) = (-a(2, 1) * s[5] + a(2, 2) * s[4] - a(2, 3) * s[3]) * k;
    b(1, 0) = (-a(1, 0) * c[5] + a(1, 2) * c[2] - a(1, 3) * c[1]) * k;
    b(1, 1) = (a(0, 0) * c[5] - a(0, 2) * c[2] + a(0, 3) * c[1]) * k;
    b(1, 2) = (-a(3, 0) * s[5] + a(3, 2) * s[2] - a(3, 3) * s[1]) * k;
    b(1, 3) = (a(2, 0) * s[5] - a(2, 2) * s[2] + a(2, 3) * s[1]) * k;
    b(2, 0) = (a(1, 0) * c[4] - a(1, 1) * c[2] + a(1, 3) * c[0]) * k;
    b(2, 1) = (-a(0, 0) * c[4] + a(0, 1) * c[2] - a(0, 3) * c[0]) * k;
    b(2, 2) = (a(3, 0) * s[4] - a(3, 1) * s[2] + a(3, 3) * s[0]) * k;
    b(2, 3) = (-a(2, 0) * s[4] + a(2, 1) * s[2] - a(2, 3) * s[0]) * k;
    b(3, 0) = (-a(1, 0) * c[3] + a(1, 1) * c[1] - a(1, 2) * c[0]) * k;
    b(3, 1) = (a(0, 0) * c[3] - a(0, 1) * c[1] + a(0, 2) * c[0]) * k;
    b(3, 2) = (-a(3, 0) * s[3] + a(3, 1) * s[1] - a(3, 2) * s[0]) * k;
    b(3, 3) = (a(2, 0) * s[3] - a(2, 1) * s[1] + a(2, 2) * s[0]) * k;
    return true;
}

// A matrix with no inverse gives all zeros here; call TryInverse where that has to be told apart.
Matrix4x4 Matrix4x4::inverse() const {
    Matrix4x4 r;
    TryInverse(r);
    return r;
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    // Collected in a separate matrix, so assigning the product back to a or b works.
    Matrix4x4 r;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            r(row, col) = a(row, 0) * b(0, col) + a(row, 1) * b(1, col) + a(row, 2) * b(2, col) + a(row, 3) * b(3, col);
        }
    }
    return r;
}

Vector4 operator*(const Matrix4x4& a, Vector4 v) {
    return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
            a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
            a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
            a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w};
}

// Exact comparison without tolerance: matrices that differ only by rounding are unequal, and one
// holding NaN does not even equal itself.
bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int i = 0; i < 16; ++i)
        if (a.m[i] != b.m[i]) return false;
    return true;
}

}  // namespace engine
