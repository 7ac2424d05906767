#pragma once
// Scalar helpers shared by the math value types. Angles are in degrees unless a name says Rad.

#include <cmath>
#include <limits>

namespace engine::Mathf {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// A practical tolerance for single-precision game math, not the smallest float.
inline constexpr float Epsilon = 1e-6f;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

constexpr float Abs(float v) { return v < 0.0f ? -v : v; }
constexpr int Abs(int v) { return v < 0 ? -v : v; }
constexpr float Min(float a, float b) { return a < b ? a : b; }
constexpr float Max(float a, float b) { return a > b ? a : b; }
constexpr int Min(int a, int b) { return a < b ? a : b; }
constexpr int Max(int a, int b) { return a > b ? a : b; }

constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

// t is clamped to 0..1.
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Where v lies between a and b, clamped to 0..1; 0 when a == b (no range to place v in).
constexpr float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }

// 1 for v >= 0 (zero counts as positive), -1 otherwise.
constexpr float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

// Steps cur towards target by at most maxDelta, never past it.
constexpr float MoveTowards(float cur, float target, float maxDelta) {
    if (Abs(target - cur) <= maxDelta) return target;
    return cur + Sign(target - cur) * maxDelta;
}

inline float Sqrt(float v) { return std::sqrt(v); }
inline float Sin(float rad) { return std::sin(rad); }
inline float Cos(float rad) { return std::cos(rad); }
inline float Tan(float rad) { return std::tan(rad); }
inline float Asin(float v) { return std::asin(v); }
inline float Acos(float v) { return std::acos(v); }
inline float Atan2(float y, float x) { return std::atan2(y, x); }
inline float Pow(float b, float e) { return std::pow(b, e); }
inline float Floor(float v) { return std::floor(v); }
inline float Ceil(float v) { return std::ceil(v); }
inline int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
inline int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }

// Rounds to nearest; exact halves go to the even neighbour (0.5 -> 0, 1.5 -> 2, -2.5 -> -2).
// Done by hand so the result does not depend on the floating-point rounding mode.
inline float Round(float v) {
    const float f = std::floor(v);
    const float frac = v - f;  // exact for floats
    if (frac > 0.5f) return f + 1.0f;
    if (frac < 0.5f) return f;
    return std::fmod(f, 2.0f) == 0.0f ? f : f + 1.0f;
}
inline int RoundToInt(float v) { return static_cast<int>(Round(v)); }

// Equal within a relative tolerance of 1e-6, with an absolute floor of Epsilon near zero.
inline bool Approximately(float a, float b) { return Abs(b - a) <= Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon); }

// Wraps t into 0..length (length > 0); 0 when length is 0 so a bad length never yields NaN.
inline float Repeat(float t, float length) {
    if (length == 0.0f) return 0.0f;
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// Bounces t between 0 and length.
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - Abs(t - length);
}

// Shortest signed difference from angle a to angle b, in -180..180.
inline float DeltaAngle(float a, float b) {
    float d = Repeat(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
// Lerp that takes the short way round 360 degrees; t clamped.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
inline float MoveTowardsAngle(float cur, float target, float maxDelta) {
    const float d = DeltaAngle(cur, target);
    if (-maxDelta < d && d < maxDelta) return target;
    return MoveTowards(cur, cur + d, maxDelta);
}

// Eases from `from` to `to` with zero slope at both ends; t clamped. (An interpolation, not the
// shader-style edge function: SmoothStep(0, 1, x) gives that.)
constexpr float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return from + (to - from) * t;
}

}  // namespace engine::Mathf
