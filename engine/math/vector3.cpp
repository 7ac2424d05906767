#include "engine/math/vector3.h"

namespace engine {

namespace {
// Same guard as normalized(): a normal shorter than 0.00001 has no usable direction.
constexpr float kMinSqrLength = 1e-10f;
}  // namespace

Vector3 Vector3::MoveTowards(Vector3 cur, Vector3 target, float maxDistance) {
    const Vector3 to = target - cur;
    const float sq = to.sqrMagnitude();
    if (sq == 0.0f || (maxDistance >= 0.0f && sq <= maxDistance * maxDistance)) return target;
    return cur + to / Mathf::Sqrt(sq) * maxDistance;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    if (from.sqrMagnitude() <= kMinSqrLength || to.sqrMagnitude() <= kMinSqrLength) return 0.0f;
    // atan2 of |cross| and dot stays accurate for tiny and near-180 angles, where acos does not.
    const float s = Cross(from, to).magnitude();
    return Mathf::Atan2(s, Dot(from, to)) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    const float unsignedAngle = Angle(from, to);
    return Dot(axis, Cross(from, to)) < 0.0f ? -unsignedAngle : unsignedAngle;
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
    const float sq = onNormal.sqrMagnitude();
    if (sq <= kMinSqrLength) return Zero();
    return onNormal * (Dot(v, onNormal) / sq);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }

Vector3 Vector3::Reflect(Vector3 direction, Vector3 normal) {
    return direction - 2.0f * Dot(direction, normal) * normal;
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
    const float sq = v.sqrMagnitude();
    if (sq <= maxLength * maxLength) return v;
    return v / Mathf::Sqrt(sq) * maxLength;
}

}  // namespace engine
