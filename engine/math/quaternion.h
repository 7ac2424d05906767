#pragma once
// Unit quaternion rotation. Euler angles are in degrees and turn about z first, then x, then y
// (q = qy * qx * qz); read on the object's own axes: yaw, then pitch, then roll.

#include <type_traits>

#include "engine/math/vector3.h"

namespace engine {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float p_x, float p_y, float p_z, float p_w) : x(p_x), y(p_y), z(p_z), w(p_w) {}

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }

    // Rotation by z degrees about forward, then x about right, then y about up.
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // Inverse of Euler, each angle in 0..360. At pitch +-90 the roll is folded into yaw (z = 0).
    Vector3 eulerAngles() const;

    // Rotation of `degrees` about `axis` (need not be unit); identity for a zero axis.
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    // Angle in degrees (0..360) and unit axis of this rotation; axis is +x for identity.
    void ToAngleAxis(float& r_degrees, Vector3& r_axis) const;

    // Rotation whose +z is `forward` and whose +y lies as near `up` as possible. A zero forward
    // gives identity; a forward parallel to up falls back to the shortest turn from +z.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
    // Shortest rotation taking direction `from` to direction `to`.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    // Turns from towards to by at most maxDegreesDelta, never past `to`; a negative delta is
    // treated as 0.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
    // Angle in degrees (0..180) between two rotations.
    static float Angle(Quaternion a, Quaternion b);
    // Spherical interpolation along the short way; t clamped to 0..1.
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    // Normalised linear interpolation along the short way; t clamped to 0..1.
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    // Conjugate over squared length; identity for a zero quaternion.
    static Quaternion Inverse(Quaternion q);
    static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Unit-length copy; identity when the length is (near) zero.
    static Quaternion Normalize(Quaternion q);
    Quaternion normalized() const { return Normalize(*this); }

    // The rotated local axes.
    Vector3 forward() const;
    Vector3 up() const;
    Vector3 right() const;
};

// a * b applies b first, then a.
constexpr Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
// Rotates v by q (q assumed unit).
constexpr Vector3 operator*(Quaternion q, Vector3 v) {
    const Vector3 u(q.x, q.y, q.z);
    const Vector3 t = 2.0f * Vector3::Cross(u, v);
    return v + q.w * t + Vector3::Cross(u, t);
}
// Exact component comparison; use Quaternion::Angle for tolerance.
constexpr bool operator==(Quaternion a, Quaternion b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
constexpr bool operator!=(Quaternion a, Quaternion b) { return !(a == b); }

// Scene files read the components as a float array (x, y, z, w).
static_assert(std::is_standard_layout_v<Quaternion> && std::is_trivially_copyable_v<Quaternion> &&
              sizeof(Quaternion) == 4 * sizeof(float));

inline Vector3 Quaternion::forward() const { return *this * Vector3::Forward(); }
inline Vector3 Quaternion::up() const { return *this * Vector3::Up(); }
inline Vector3 Quaternion::right() const { return *this * Vector3::Right(); }

}  // namespace engine
