#pragma once
// WalkPoint: one point of an enemy's path, as an offset from the enemy's start position along
// the world axes.
#include "engine/math/vector3.h"
#include "engine/scene/field_traits.h"

struct WalkPoint {
    engine::Vector3 Position{0, 0, 0};

    static void Reflect(engine::FieldList<WalkPoint>& f) { f.add("Position", &WalkPoint::Position); }
};
