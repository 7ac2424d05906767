/*
 * Samples keyframes at a given time and writes the result to a transform. Evaluate does the
 * arithmetic for all three properties alike, and only ApplyTo gives the vector its meaning.
 */
#include "engine/animation/transform_curve.h"

#include <algorithm>

#include "engine/scene/transform.h"

namespace engine {

// The early returns leave only times strictly between the first and last key, so the search below
// finds neither begin nor end and both neighbours exist.
Vector3 TransformCurve::Evaluate(float time) const {
    if (keys.empty()) return Vector3{};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // First key after `time`; the one before it is at or before `time`.
    const auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const CurveKey& k) { return t < k.time; });
    const CurveKey& b = *next;
    const CurveKey& a = *(next - 1);
    const float span = b.time - a.time;
    // With keys at 1 and 3, time 1.5 gives a span of 2 and f = 0.25.
    const float f = span > 0.0f ? (time - a.time) / span : 1.0f;
    return a.value + (b.value - a.value) * f;
}

void TransformCurve::ApplyTo(Transform& target, float time) const {
    const Vector3 v = Evaluate(time);
    switch (property) {
        case CurveProperty::LocalPosition: target.SetLocalPosition(v); break;
        // The angles are blended before the quaternion is made, so keys of 0 and 360 give a full
        // turn.
        case CurveProperty::LocalRotation: target.SetLocalRotation(Quaternion::Euler(v.x, v.y, v.z)); break;
        case CurveProperty::LocalScale: target.SetLocalScale(v); break;
    }
}

std::string_view CurvePropertyName(CurveProperty property) {
    switch (property) {
        case CurveProperty::LocalPosition: return "localPosition";
        case CurveProperty::LocalRotation: return "localRotation";
        case CurveProperty::LocalScale: return "localScale";
    }
    return "localPosition";
}

Transform* FindCurveTarget(Transform& root, std::string_view path) {
    if (path.empty()) return &root;
    return root.Find(path);
}

}  // namespace engine
