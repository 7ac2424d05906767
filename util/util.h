#pragma once
// The studio toolkit: static helpers available to every component.
//
// Sections:
//   Scalars           wrapping, angle clamping, snapping, easing, remapping, coin flip
//   Geometry          random points in boxes, nearest points on lines, rays
//   Time and percent  readable renderings of time spans and fractions
//   Enumerations      member names to values

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/math/math.h"
#include "util/time_span.h"

// One member of an enumeration as TryParseEnum sees it: its name and its value.
template <class E>
struct EnumEntry {
    std::string_view name;
    E value;
};

// C++ cannot list an enumeration's members, so an enumeration that wants to be parsed by name
// specialises this trait with a static `entries` array of EnumEntry<E>:
//   template <> struct EnumNames<Lane> {
//       static constexpr EnumEntry<Lane> entries[] = {{"Left", Lane::Left}, {"Right", Lane::Right}};
//   };
// Names are ASCII identifiers; the case-insensitive match folds ASCII letters only.
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { std::span<const EnumEntry<E>>(EnumNames<E>::entries); };

class Util {
public:
    Util() = default;

    // ==== Scalars ===========================================================================

    // fmod(x - lowerBound, upperBound - lowerBound) + lowerBound. The remainder keeps the sign
    // of x - lowerBound, so values below the range stay below it (-1 in 0..10 gives -1).
    // Equal bounds give lowerBound.
    static float Wrap(float x, float lowerBound, float upperBound);

    // Wraps x into lowerBound..upperBound, both included (0..9: 10 gives 0, -1 gives 9).
    // Reversed bounds leave no range to wrap into and give lowerBound.
    static int32_t Wrap(int32_t x, int32_t lowerBound, int32_t upperBound);

    // Angles above 180 are mirrored about 180 (190 becomes 170), clamped to from..to, and a
    // negative result is moved up by 360.
    static float ClampAngle(float angle, float from, float to);

    // True when a unit random value is 0.5 or more.
    static bool CoinFlip();

    // pos rounded to a multiple of snapTo, halves to the even multiple; steps below 0.01
    // leave pos unchanged.
    static float Snap(float pos, float snapTo = 1.0f);
    static engine::Vector3 Snap(engine::Vector3 pos, float snapTo);
    static engine::Vector2 Snap(engine::Vector2 pos, float snapTo);
    // Each component snapped to the matching component of snapTo.
    static engine::Vector3 Snap(engine::Vector3 pos, engine::Vector3 snapTo);

    // c * (t/d)^3 + b.
    static float CubicEaseIn(float t, float b, float c, float d);
    // c * (t/d)^2 + b.
    static float QuadEaseIn(float t, float b, float c, float d);

    // value placed from srcMin..srcMax onto dstMin..dstMax, clamped to the destination; an
    // empty source range gives dstMin.
    static float Remap(float value, float srcMin, float srcMax, float dstMin, float dstMax);

    // ==== Geometry ==========================================================================

    // A uniform point in the box; draws three unit values for x, y, z in that order.
    static engine::Vector3 GetRandomPositionWithinBounds(const engine::Bounds& bounds);

    // The point of the infinite line through linePnt along lineDir (any length) nearest to pnt.
    static engine::Vector3 NearestPointOnLine(engine::Vector3 linePnt, engine::Vector3 lineDir, engine::Vector3 pnt);

    // The point of the segment start..end nearest to pnt. A segment of zero length is the
    // single point start.
    static engine::Vector3 NearestPointOnFiniteLine(engine::Vector3 start, engine::Vector3 end, engine::Vector3 pnt);

    // Where along start..end (0 at start, 1 at end) the point nearest to pnt lies; 0 for a
    // segment of zero length.
    static float GetDistanceAlongLine(engine::Vector3 start, engine::Vector3 end, engine::Vector3 pnt);

    // A ray from position towards target (unit direction; zero when the two points meet).
    static engine::Ray CreateRay(engine::Vector3 position, engine::Vector3 target);

    // ==== Time and percent ==================================================================

    // "MM:SS", or "HH:MM:SS" once there are hours; days are not shown.
    static std::string GetDisplayTimeSpanShort(const TimeSpan& timeSpan);
    // "01H 02M 03S": hours and minutes only when above zero, seconds always; no days.
    static std::string GetDisplayTimeSpanMedium(const TimeSpan& timeSpan);
    // The largest non-zero unit of days, hours and minutes with the next smaller one
    // ("2 Days 3 Hours", "1 Min 0 Sec"), or the seconds alone ("45 Secs").
    static std::string GetDisplayTimeSpanLong(const TimeSpan& timeSpan);

    // floor(percent * 100) followed by "%": 0.256 gives "25%", -0.001 gives "-1%".
    static std::string ToPercentString(float percent);

    // ==== Enumerations ======================================================================

    // Sets value to the member named str and returns true; on no match returns false and
    // leaves value as it was. Matches whole names only, exactly or ignoring ASCII case.
    template <NamedEnum E>
    static bool TryParseEnum(std::u16string_view str, bool caseSensitive, E& value)
    {
        return TryParseEnum(str, caseSensitive, value, std::span<const EnumEntry<E>>(EnumNames<E>::entries));
    }

    // The same with an explicit table, for enumerations without an EnumNames specialisation.
    template <class E>
    static bool TryParseEnum(std::u16string_view str, bool caseSensitive, E& value,
                             std::type_identity_t<std::span<const EnumEntry<E>>> names)
    {
        for (const EnumEntry<E>& entry : names) {
            if (NameMatches(str, entry.name, caseSensitive)) {
                value = entry.value;
                return true;
            }
        }
        return false;
    }

private:
    static bool NameMatches(std::u16string_view text, std::string_view name, bool caseSensitive);
};
