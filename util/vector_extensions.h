#pragma once

#include <optional>
#include <span>

#include "engine/math/math.h"

// Small operations on vectors; the first argument is the vector worked on.
class VectorExtensions {
public:
    VectorExtensions() = delete;

    // ---- Component replacement ---------------------------------------------------------
    static engine::Vector3 WithX(engine::Vector3 vec, float x);
    static engine::Vector3 WithY(engine::Vector3 vec, float y);
    static engine::Vector3 WithZ(engine::Vector3 vec, float z);
    static engine::Vector2 WithX(engine::Vector2 vec, float x);
    static engine::Vector2 WithY(engine::Vector2 vec, float y);

    // A copy of `org` with each given component replaced.
    static engine::Vector3 Change(engine::Vector3 org, std::optional<float> x = std::nullopt,
                                  std::optional<float> y = std::nullopt, std::optional<float> z = std::nullopt);

    // ---- Conversions -------------------------------------------------------------------
    // (vec.x, vec.y, 0).
    static engine::Vector3 ToVector3(engine::Vector2 vec);
    // (vec.x, vec.y); z dropped.
    static engine::Vector2 ToVector2(engine::Vector3 vec);

    // ---- Length ------------------------------------------------------------------------
    // Sets `mag` to the length of `vec` and returns `vec` divided by it, unguarded: a zero
    // vector gives non-numbers. Callers that may pass a zero vector check `mag` first.
    static engine::Vector3 NormalizeMagnitude(engine::Vector3 vec, float& mag);
    // `vector` normalised, times `length`; a vector of length 0.00001 or less gives zero.
    static engine::Vector3 WithMagnitude(engine::Vector3 vector, float length);

    // ---- Random and aggregate ----------------------------------------------------------
    // x, y and z drawn in that order, each uniform in its inclusive range.
    static engine::Vector3 RandomRange(float minX, float minY, float minZ, float maxX, float maxY, float maxZ);

    // The smallest box holding every point: a zero-size box at the first point grown by the
    // others in order; the zero box at the origin when there are no points.
    static engine::Bounds GetEnclosingBounds(std::span<const engine::Vector3> points);

    // Only the largest component kept, the others zeroed. Ties go to the later axis: x must
    // beat both y and z, y must beat both x and z, otherwise z wins.
    static engine::Vector3 GetLongestDimension(engine::Vector3 vec);

    static bool HasNaNComponent(engine::Vector3 vector);
};
