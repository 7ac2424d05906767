#pragma once
// TransformCurve: keyframes for the local position, rotation or scale of one part of an animated
// object. The part is found by a path of child names relative to the animated object ("Hair/Tip");
// an empty path is the object itself. Rotation keys are Euler angles in degrees, so that a swing
// may turn further than half a circle between two keys. Values between keys are interpolated
// linearly; before the first key and after the last one the end values hold.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.h"

namespace engine {

class Transform;

enum class CurveProperty { LocalPosition, LocalRotation, LocalScale };

struct CurveKey {
    float time = 0.0f;
    Vector3 value;
};

struct TransformCurve {
    std::string path;
    CurveProperty property = CurveProperty::LocalPosition;
    std::vector<CurveKey> keys;  // ascending time

    // The value at `time`; zero when there are no keys.
    Vector3 Evaluate(float time) const;
    // Writes the value at `time` into the target's local property.
    void ApplyTo(Transform& target, float time) const;
};

// "localPosition", "localRotation" or "localScale": the property as content files name it.
std::string_view CurvePropertyName(CurveProperty property);

// The part a curve or track names: `root` itself for an empty path, else root.Find(path).
Transform* FindCurveTarget(Transform& root, std::string_view path);

}  // namespace engine
