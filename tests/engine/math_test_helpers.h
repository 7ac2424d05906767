/*
 * Gives the engine's value types readable text and compares them with room for float rounding. The
 * printers sit in namespace engine so that argument-dependent lookup finds them when a message
 * streams a value. The comparisons return an AssertionResult that carries its own failure text, so
 * a test wraps them in EXPECT_TRUE.
 */
#pragma once
// Tolerance checks shared by the math tests; failures print both values.

#include <gtest/gtest.h>

#include <ostream>

#include "engine/math/math.h"

namespace engine {

inline std::ostream& operator<<(std::ostream& os, Vector2 v) { return os << "(" << v.x << ", " << v.y << ")"; }
inline std::ostream& operator<<(std::ostream& os, Vector3 v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline std::ostream& operator<<(std::ostream& os, Quaternion q) {
    return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
inline std::ostream& operator<<(std::ostream& os, Color32 c) {
    // A byte-sized channel would stream as a character, so each one is converted to print as a
    // number.
    return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

}  // namespace engine

namespace math_test {

inline ::testing::AssertionResult Near(engine::Vector3 actual, engine::Vector3 expected, float tol = 1e-5f) {
    // The tolerance bounds the straight-line distance, not each component: 1e-5 off in both x and
    // y is about 1.41e-5 apart and fails. A NaN distance fails too, because it compares false.
    if (engine::Vector3::Distance(actual, expected) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not within " << tol << " of " << expected;
}

inline ::testing::AssertionResult Near(engine::Vector2 actual, engine::Vector2 expected, float tol = 1e-5f) {
    if (engine::Vector2::Distance(actual, expected) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not within " << tol << " of " << expected;
}

// Same rotation (q and -q count as equal), within tolDegrees.
inline ::testing::AssertionResult SameRotation(engine::Quaternion actual, engine::Quaternion expected,
                                               float tolDegrees = 1e-3f) {
    const float angle = engine::Quaternion::Angle(actual, expected);
    if (angle <= tolDegrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " differs from " << expected << " by " << angle << " degrees";
}

inline ::testing::AssertionResult IsUnit(engine::Quaternion q, float tol = 1e-5f) {
    // The dot product of q with itself is the squared length; the root makes tol apply to the
    // length.
    const float len = std::sqrt(engine::Quaternion::Dot(q, q));
    if (std::fabs(len - 1.0f) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << q << " has length " << len;
}

inline ::testing::AssertionResult Near(const engine::Matrix4x4& actual, const engine::Matrix4x4& expected,
                                       float tol = 1e-5f) {
    // Here tol applies to each element alone, and the first mismatch ends the check.
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(actual.m[i] - expected.m[i]) > tol) {
            return ::testing::AssertionFailure()
                   << "element m[" << i << "] is " << actual.m[i] << ", expected " << expected.m[i];
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace math_test
