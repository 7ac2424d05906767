#include "engine/math/quaternion.h"

#include <cmath>

namespace engine {

namespace {

constexpr Quaternion Conjugate(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
constexpr Quaternion Negate(Quaternion q) { return {-q.x, -q.y, -q.z, -q.w}; }

// Degrees wrapped into [0, 360), with -0 and values that round up to 360 read as 0.
float WrapDegrees(float deg) {
    float v = std::fmod(deg, 360.0f);
    if (v < 0.0f) v += 360.0f;
    if (v >= 360.0f) v = 0.0f;
    return v + 0.0f;
}

// Rotation whose columns are the orthonormal basis (right, up, forward).
Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f) {
    const float m00 = r.x, m10 = r.y, m20 = r.z;
    const float m01 = u.x, m11 = u.y, m21 = u.z;
    const float m02 = f.x, m12 = f.y, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // Divide by the largest diagonal term so the square root never sees a tiny argument.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Quaternion::Normalize(q);
}

}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    const float hx = xDeg * Mathf::Deg2Rad * 0.5f;
    const float hy = yDeg * Mathf::Deg2Rad * 0.5f;
    const float hz = zDeg * Mathf::Deg2Rad * 0.5f;
    const Quaternion qx(std::sin(hx), 0, 0, std::cos(hx));
    const Quaternion qy(0, std::sin(hy), 0, std::cos(hy));
    const Quaternion qz(0, 0, std::sin(hz), std::cos(hz));
    return qy * qx * qz;
}

Vector3 Quaternion::eulerAngles() const {
    const Quaternion q = Normalize(*this);
    // Rotation matrix entries needed by R = Ry * Rx * Rz.
    const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    const float m20 = 2.0f * (q.x * q.z - q.w * q.y);
    const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);

    const float cosX = std::sqrt(m10 * m10 + m11 * m11);
    const float ex = std::atan2(-m12, cosX);
    float ey, ez;
    // Near pitch +-90 yaw and roll turn about the same axis; below this the split is noise, so
    // roll goes to 0 and yaw carries both (rotation error stays under ~0.03 degrees).
    if (cosX > 5e-4f) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        ey = std::atan2(-m20, m00);
        ez = 0.0f;
    }
    return {WrapDegrees(ex * Mathf::Rad2Deg), WrapDegrees(ey * Mathf::Rad2Deg), WrapDegrees(ez * Mathf::Rad2Deg)};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const Vector3 n = axis.normalized();
    if (n == Vector3::Zero()) return Identity();
    const float half = degrees * Mathf::Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

void Quaternion::ToAngleAxis(float& r_degrees, Vector3& r_axis) const {
    const Quaternion q = Normalize(*this);
    const float v = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    r_degrees = 2.0f * std::atan2(v, q.w) * Mathf::Rad2Deg;
    r_axis = v > 0.0f ? Vector3(q.x / v, q.y / v, q.z / v) : Vector3::Right();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.normalized();
    if (f == Vector3::Zero()) return Identity();
    const Vector3 r = Vector3::Cross(up.normalized(), f);
    // Up parallel to forward (or zero) leaves roll undefined: take the least turn from +z.
    if (r.sqrMagnitude() <= 1e-10f) return FromToRotation(Vector3::Forward(), f);
    const Vector3 right = r.normalized();
    return FromBasis(right, Vector3::Cross(f, right), f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    const Vector3 f = from.normalized();
    const Vector3 t = to.normalized();
    if (f == Vector3::Zero() || t == Vector3::Zero()) return Identity();
    const float d = Vector3::Dot(f, t);
    if (d < -1.0f + 1e-6f) {
        // Opposite directions: half a turn about any axis perpendicular to from.
        Vector3 axis = Vector3::Cross(Vector3::Right(), f);
        if (axis.sqrMagnitude() <= 1e-10f) axis = Vector3::Cross(Vector3::Up(), f);
        axis.Normalize();
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    const Vector3 c = Vector3::Cross(f, t);
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    const float step = Mathf::Max(maxDegreesDelta, 0.0f);
    if (step >= angle) return to;
    return SlerpUnclamped(from, to, step / angle);
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // Half-angle from atan2 of the relative rotation: exact near 0, unlike acos(dot).
    const Quaternion rel = Conjugate(a) * b;
    const float v = std::sqrt(rel.x * rel.x + rel.y * rel.y + rel.z * rel.z);
    if (v == 0.0f) return 0.0f;
    return 2.0f * std::atan2(v, std::fabs(rel.w)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    a = Normalize(a);
    b = Normalize(b);
    // a * rel^t, with rel the relative rotation on the short way round.
    Quaternion rel = Conjugate(a) * b;
    if (rel.w < 0.0f) {
        rel = Negate(rel);
        b = Negate(b);
    }
    const float v = std::sqrt(rel.x * rel.x + rel.y * rel.y + rel.z * rel.z);
    if (v < 1e-7f) {
        return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
    }
    const float phi = std::atan2(v, rel.w) * t;
    const float s = std::sin(phi) / v;
    return Normalize(a * Quaternion(rel.x * s, rel.y * s, rel.z * s, std::cos(phi)));
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    if (Dot(a, b) < 0.0f) b = Negate(b);
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::Inverse(Quaternion q) {
    const float n = Dot(q, q);
    if (n == 0.0f) return Identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::Normalize(Quaternion q) {
    const float m = std::sqrt(Dot(q, q));
    if (m < Mathf::Epsilon) return Identity();
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

}  // namespace engine
