#include "util/util.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/services/random.h"
#include "util/vector_extensions.h"

using engine::Mathf::Clamp;
using engine::Mathf::InverseLerp;
using engine::Mathf::Lerp;
using engine::Vector2;
using engine::Vector3;

// ==== Scalars ===================================================================================

float Util::Wrap(float x, float lowerBound, float upperBound)
{
    if (upperBound == lowerBound) {
        // No range to wrap into; the remainder by zero would be a non-number.
        return lowerBound;
    }
    return std::fmod(x - lowerBound, upperBound - lowerBound) + lowerBound;
}

int32_t Util::Wrap(int32_t x, int32_t lowerBound, int32_t upperBound)
{
    // 64-bit steps: the range and the lift below lowerBound overflow 32 bits for wide bounds.
    const int64_t lower = lowerBound;
    const int64_t range = static_cast<int64_t>(upperBound) - lower + 1;
    if (range <= 0) {
        return lowerBound;
    }
    int64_t value = x;
    if (value < lower) {
        value += range * ((lower - value) / range + 1);
    }
    return static_cast<int32_t>(lower + (value - lower) % range);
}

float Util::ClampAngle(float angle, float from, float to)
{
    if (angle > 180.0f) {
        angle = 360.0f - angle;
    }
    angle = Clamp(angle, from, to);
    if (angle < 0.0f) {
        angle += 360.0f;
    }
    return angle;
}

bool Util::CoinFlip()
{
    return engine::Random::value() >= 0.5f;
}

float Util::Snap(float pos, float snapTo)
{
    if (snapTo < 0.01f) {
        return pos;
    }
    return engine::Mathf::Round(pos / snapTo) * snapTo;
}

Vector3 Util::Snap(Vector3 pos, float snapTo)
{
    return Vector3(Snap(pos.x, snapTo), Snap(pos.y, snapTo), Snap(pos.z, snapTo));
}

Vector2 Util::Snap(Vector2 pos, float snapTo)
{
    return Vector2(Snap(pos.x, snapTo), Snap(pos.y, snapTo));
}

Vector3 Util::Snap(Vector3 pos, Vector3 snapTo)
{
    return Vector3(Snap(pos.x, snapTo.x), Snap(pos.y, snapTo.y), Snap(pos.z, snapTo.z));
}

float Util::CubicEaseIn(float t, float b, float c, float d)
{
    const float u = t / d;
    return u * (u * (u * c)) + b;
}

float Util::QuadEaseIn(float t, float b, float c, float d)
{
    const float u = t / d;
    return u * (u * c) + b;
}

float Util::Remap(float value, float srcMin, float srcMax, float dstMin, float dstMax)
{
    return Lerp(dstMin, dstMax, InverseLerp(srcMin, srcMax, value));
}

// ==== Geometry ==================================================================================

Vector3 Util::GetRandomPositionWithinBounds(const engine::Bounds& bounds)
{
    const Vector3 min = bounds.min();
    const Vector3 max = bounds.max();
    // Separate statements: the draws must happen in x, y, z order.
    const float r1 = engine::Random::value();
    const float r2 = engine::Random::value();
    const float r3 = engine::Random::value();
    return Vector3(Lerp(min.x, max.x, r1), Lerp(min.y, max.y, r2), Lerp(min.z, max.z, r3));
}

Vector3 Util::NearestPointOnLine(Vector3 linePnt, Vector3 lineDir, Vector3 pnt)
{
    const Vector3 u = lineDir.normalized();
    return linePnt + u * Vector3::Dot(pnt - linePnt, u);
}

Vector3 Util::NearestPointOnFiniteLine(Vector3 start, Vector3 end, Vector3 pnt)
{
    float length = 0.0f;
    const Vector3 u = VectorExtensions::NormalizeMagnitude(end - start, length);
    if (!(length > 0.0f)) {
        // Unguarded normalising would make every coordinate a non-number here.
        return start;
    }
    const float s = Clamp(Vector3::Dot(pnt - start, u), 0.0f, length);
    return start + u * s;
}

float Util::GetDistanceAlongLine(Vector3 start, Vector3 end, Vector3 pnt)
{
    float length = 0.0f;
    const Vector3 u = VectorExtensions::NormalizeMagnitude(end - start, length);
    if (!(length > 0.0f)) {
        return 0.0f;
    }
    const float s = Clamp(Vector3::Dot(pnt - start, u), 0.0f, length);
    return InverseLerp(0.0f, length, s);
}

engine::Ray Util::CreateRay(Vector3 position, Vector3 target)
{
    // The ray normalises its direction itself.
    return engine::Ray(position, target - position);
}

// ==== Time and percent ==========================================================================

namespace {

// Decimal with at least two digits; the sign stands before the padding ("-05").
std::string FormatD2(int64_t value)
{
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string text = value < 0 ? "-" : "";
    if (magnitude < 10) {
        text += '0';
    }
    text += std::to_string(magnitude);
    return text;
}

// "1 Day", "2 Days", "0 Sec": the plural only from 2 on.
std::string FormatUnit(int64_t value, const char* unit)
{
    std::string text = std::to_string(value);
    text += ' ';
    text += unit;
    if (value >= 2) {
        text += 's';
    }
    return text;
}

}  // namespace

std::string Util::GetDisplayTimeSpanShort(const TimeSpan& timeSpan)
{
    std::string text;
    if (timeSpan.Hours() > 0) {
        text = FormatD2(timeSpan.Hours()) + ":";
    }
    return text + FormatD2(timeSpan.Minutes()) + ":" + FormatD2(timeSpan.Seconds());
}

std::string Util::GetDisplayTimeSpanMedium(const TimeSpan& timeSpan)
{
    std::string text;
    if (timeSpan.Hours() > 0) {
        text += FormatD2(timeSpan.Hours()) + "H ";
    }
    if (timeSpan.Minutes() > 0) {
        text += FormatD2(timeSpan.Minutes()) + "M ";
    }
    return text + FormatD2(timeSpan.Seconds()) + "S";
}

std::string Util::GetDisplayTimeSpanLong(const TimeSpan& timeSpan)
{
    const std::string days = FormatUnit(timeSpan.Days(), "Day");
    const std::string hours = FormatUnit(timeSpan.Hours(), "Hour");
    const std::string minutes = FormatUnit(timeSpan.Minutes(), "Min");
    const std::string seconds = FormatUnit(timeSpan.Seconds(), "Sec");
    if (timeSpan.Days() > 0) {
        return days + " " + hours;
    }
    if (timeSpan.Hours() > 0) {
        return hours + " " + minutes;
    }
    if (timeSpan.Minutes() > 0) {
        return minutes + " " + seconds;
    }
    return seconds;
}

std::string Util::ToPercentString(float percent)
{
    const float floored = std::floor(percent * 100.0f);
    // Keep the conversion to an integer defined for non-numbers and huge values.
    constexpr float k_limit = 9.0e18f;
    int64_t whole = 0;
    if (!std::isnan(floored)) {
        whole = static_cast<int64_t>(Clamp(floored, -k_limit, k_limit));
    }
    return std::to_string(whole) + "%";
}

// ==== Enumerations ==============================================================================

bool Util::NameMatches(std::u16string_view text, std::string_view name, bool caseSensitive)
{
    if (text.size() != name.size()) {
        return false;
    }
    const auto fold = [caseSensitive](char16_t unit) -> char16_t {
        return !caseSensitive && unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (fold(text[i]) != fold(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    return true;
}
