/*
 * Turns plain numbers, boxes, time spans and live scene objects into derived values, texts and
 * walks. The scene-wide helpers start from CurrentWorld and accept a null world. Object names
 * arrive as UTF-8, the hierarchy printout is gathered in UTF-16, and the finished text goes back
 * to UTF-8 for the log. The root walk is the stateful part: a sequence and its iterators share one
 * heap-allocated State, so advancing any of them moves them all.
 */
#include "util/util.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "engine/services/random.h"
#include "engine/ui/canvas_scaler.h"
#include "util/scene_object_extensions.h"
#include "util/string_extensions.h"
#include "util/vector_extensions.h"

using engine::Vector2;
using engine::Vector3;
using engine::Mathf::Clamp;
using engine::Mathf::InverseLerp;
using engine::Mathf::Lerp;

// ==== Scalars ===================================================================================

float Util::Wrap(float x, float lowerBound, float upperBound) {
    if (upperBound == lowerBound) {
        // No range to wrap into; the remainder by zero would be a non-number.
        return lowerBound;
    }
    // The upper bound itself wraps to the lower one. For 27 in 5..15, fmod(22, 10) is 2 and the
    // result is 7.
    return std::fmod(x - lowerBound, upperBound - lowerBound) + lowerBound;
}

int32_t Util::Wrap(int32_t x, int32_t lowerBound, int32_t upperBound) {
    // 64-bit steps: the range and the lift below lowerBound overflow 32 bits for wide bounds.
    const int64_t lower = lowerBound;
    // Both bounds belong to the range, hence the + 1: 0..9 holds 10 values. Bounds reversed by
    // exactly one, such as 5..4, give 0 here, and the check below keeps that from becoming a
    // remainder by zero.
    const int64_t range = static_cast<int64_t>(upperBound) - lower + 1;
    if (range <= 0) {
        return lowerBound;
    }
    int64_t value = x;
    if (value < lower) {
        // The % operator keeps the sign of its left operand, so value is first lifted to lower or
        // above by whole ranges. For -23 in 0..9 that is 23 / 10 + 1 = 3 ranges, giving 7.
        value += range * ((lower - value) / range + 1);
    }
    return static_cast<int32_t>(lower + (value - lower) % range);
}

float Util::ClampAngle(float angle, float from, float to) {
    if (angle > 180.0f) {
        angle = 360.0f - angle;
    }
    angle = Clamp(angle, from, to);
    // The shift follows the clamp so that from and to can be negative: -50 held to -30..30 becomes
    // -30 and then 330.
    if (angle < 0.0f) {
        angle += 360.0f;
    }
    return angle;
}

bool Util::CoinFlip() { return engine::Random::value() >= 0.5f; }

float Util::Snap(float pos, float snapTo) {
    // This also catches zero and negative steps, so the division below has no zero divisor. With a
    // step of 5, 7.4 / 5 = 1.48 rounds to 1 and gives 5.
    if (snapTo < 0.01f) {
        return pos;
    }
    return engine::Mathf::Round(pos / snapTo) * snapTo;
}

Vector3 Util::Snap(Vector3 pos, float snapTo) {
    return Vector3(Snap(pos.x, snapTo), Snap(pos.y, snapTo), Snap(pos.z, snapTo));
}

Vector2 Util::Snap(Vector2 pos, float snapTo) { return Vector2(Snap(pos.x, snapTo), Snap(pos.y, snapTo)); }

// A component of snapTo below 0.01 leaves its axis alone, so (1, 0, 1) snaps x and z and keeps y.
Vector3 Util::Snap(Vector3 pos, Vector3 snapTo) {
    return Vector3(Snap(pos.x, snapTo.x), Snap(pos.y, snapTo.y), Snap(pos.z, snapTo.z));
}

// t runs from 0 to d, which must not be zero; the result goes from b to b + c. For t = 1, b = 10,
// c = 8, d = 2, u is 0.5 and the result is 10 + 1 = 11.
float Util::CubicEaseIn(float t, float b, float c, float d) {
    const float u = t / d;
    return u * (u * (u * c)) + b;
}

// Rises sooner than the cubic form: the same t = 1, b = 10, c = 8, d = 2 gives 10 + 2 = 12.
float Util::QuadEaseIn(float t, float b, float c, float d) {
    const float u = t / d;
    return u * (u * c) + b;
}

float Util::Remap(float value, float srcMin, float srcMax, float dstMin, float dstMax) {
    // InverseLerp turns value into a fraction of the source range, and Lerp applies that fraction
    // to the destination. From 0..10 to 100..200, 5 gives 150 and 15 stops at 200.
    return Lerp(dstMin, dstMax, InverseLerp(srcMin, srcMax, value));
}

// ==== Geometry ==================================================================================

Vector3 Util::GetRandomPositionWithinBounds(const engine::Bounds& bounds) {
    const Vector3 min = bounds.min();
    const Vector3 max = bounds.max();
    // Separate statements: the draws must happen in x, y, z order.
    const float r1 = engine::Random::value();
    const float r2 = engine::Random::value();
    const float r3 = engine::Random::value();
    return Vector3(Lerp(min.x, max.x, r1), Lerp(min.y, max.y, r2), Lerp(min.z, max.z, r3));
}

Vector3 Util::NearestPointOnLine(Vector3 linePnt, Vector3 lineDir, Vector3 pnt) {
    const Vector3 u = lineDir.normalized();
    // The dot product with a unit vector is the signed distance along the line, and it is not
    // clamped. From the origin along (0, 0, 5), the point (3, 0, 7) lands on (0, 0, 7).
    return linePnt + u * Vector3::Dot(pnt - linePnt, u);
}

Vector3 Util::NearestPointOnFiniteLine(Vector3 start, Vector3 end, Vector3 pnt) {
    float length = 0.0f;
    const Vector3 u = VectorExtensions::NormalizeMagnitude(end - start, length);
    // Written as a negation so that a non-number length takes this exit too; length <= 0 would let
    // it through.
    if (!(length > 0.0f)) {
        // Unguarded normalising would make every coordinate a non-number here.
        return start;
    }
    // Clamping the distance keeps the result between the two ends. On (0, 0, 0)..(10, 0, 0), the
    // point (14, 3, 0) projects to 14, is held to 10 and gives the end point.
    const float s = Clamp(Vector3::Dot(pnt - start, u), 0.0f, length);
    return start + u * s;
}

float Util::GetDistanceAlongLine(Vector3 start, Vector3 end, Vector3 pnt) {
    float length = 0.0f;
    const Vector3 u = VectorExtensions::NormalizeMagnitude(end - start, length);
    if (!(length > 0.0f)) {
        return 0.0f;
    }
    const float s = Clamp(Vector3::Dot(pnt - start, u), 0.0f, length);
    // s is a distance, so it is divided back into a fraction: on a segment of length 10, a
    // projection of 4 gives 0.4.
    return InverseLerp(0.0f, length, s);
}

engine::Ray Util::CreateRay(Vector3 position, Vector3 target) {
    // The ray normalises its direction itself.
    return engine::Ray(position, target - position);
}

// ==== Scene geometry ============================================================================

namespace {

// The collider's box in its object's local space; a negative edge counts by its length.
engine::Bounds LocalBox(const engine::BoxCollider& collider) {
    const Vector3 size = collider.size();
    return engine::Bounds(collider.center(),
                          Vector3(engine::Mathf::Abs(size.x), engine::Mathf::Abs(size.y), engine::Mathf::Abs(size.z)));
}

}  // namespace

Vector3 Util::GetRandomPositionWithinBoxCollider(const engine::BoxCollider& collider) {
    // The point is drawn in local space and transformed afterwards, so a rotated collider gets
    // points from its own box and not from the larger axis-aligned box around it.
    return collider.transform().TransformPoint(GetRandomPositionWithinBounds(LocalBox(collider)));
}

Vector3 Util::GetClosestPositionToBoxCollider(const engine::BoxCollider& collider, Vector3 position) {
    const engine::Transform& transform = collider.transform();
    const Vector3 local = transform.InverseTransformPoint(position);
    // The box is aligned to the axes in local space, where the clamp can work per axis; the result
    // is then taken back to world space.
    return transform.TransformPoint(LocalBox(collider).ClosestPoint(local));
}

void Util::CalculateSceneObjectBounds(const engine::SceneObject& go, engine::Bounds& bounds, bool includeSceneObject) {
    std::vector<engine::MeshRenderer*> renderers;
    go.GetComponentsInChildren(renderers, false);
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        // The first renderer replaces the caller's value instead of extending it, otherwise the
        // old box would remain part of the result.
        if (i == 0) {
            bounds = renderers[i]->bounds();
        } else {
            bounds.Encapsulate(renderers[i]->bounds());
        }
    }
    // With no renderer found, this extends the box the caller passed in, so bounds must hold a
    // meaningful value before the call.
    if (includeSceneObject) {
        bounds.Encapsulate(go.transform().position());
    }
}

float Util::CalculateFOVEncompassingTwoPositions(const engine::Camera& camera, Vector3 p1, Vector3 p2,
                                                 bool horizontal) {
    constexpr float k_degreesPerRadianTimes1_7 = 97.40283f;
    const float separation = Vector3::Distance(p1, p2);
    const Vector3 midpoint = p1 + (p2 - p1) * 0.5f;
    float distance = Vector3::Distance(camera.transform().position(), midpoint);
    if (horizontal) {
        // A wider view needs a smaller angle for the same separation, which the longer distance
        // produces.
        distance *= camera.aspect();
    }
    const float half = separation * 0.5f;
    if (!(distance > 0.0f)) {
        // The limit of the formula: 0/0 and x/0 would give a non-number and a bare infinity.
        return half > 0.0f ? engine::Mathf::PI * 0.5f * k_degreesPerRadianTimes1_7 : 0.0f;
    }
    // Points 2 apart seen from a distance of 1 give atan(1) * 97.40283, about 76.5. With
    // horizontal set and an aspect of 2, the distance becomes 2 and the result about 45.2.
    return std::atan(half / distance) * k_degreesPerRadianTimes1_7;
}

// ==== Time and percent ==========================================================================

namespace {

// Decimal with at least two digits; the sign stands before the padding ("-05").
std::string FormatD2(int64_t value) {
    // The negation is done on the unsigned value because negating the smallest int64_t as a signed
    // number would overflow.
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string text = value < 0 ? "-" : "";
    if (magnitude < 10) {
        text += '0';
    }
    text += std::to_string(magnitude);
    return text;
}

// "1 Day", "2 Days", "0 Sec": the plural only from 2 on.
std::string FormatUnit(int64_t value, const char* unit) {
    std::string text = std::to_string(value);
    text += ' ';
    text += unit;
    if (value >= 2) {
        text += 's';
    }
    return text;
}

}  // namespace

std::string Util::GetDisplayTimeSpanShort(const TimeSpan& timeSpan) {
    std::string text;
    // Hours() is already reduced to what is left after whole days, so 90000 s (25 hours) reads
    // "01:00:00" and 125 s reads "02:05".
    if (timeSpan.Hours() > 0) {
        text = FormatD2(timeSpan.Hours()) + ":";
    }
    return text + FormatD2(timeSpan.Minutes()) + ":" + FormatD2(timeSpan.Seconds());
}

// Units are tested separately, so a zero in the middle disappears: 3605 s reads "01H 05S".
std::string Util::GetDisplayTimeSpanMedium(const TimeSpan& timeSpan) {
    std::string text;
    if (timeSpan.Hours() > 0) {
        text += FormatD2(timeSpan.Hours()) + "H ";
    }
    if (timeSpan.Minutes() > 0) {
        text += FormatD2(timeSpan.Minutes()) + "M ";
    }
    return text + FormatD2(timeSpan.Seconds()) + "S";
}

// The tests run from the largest unit down and the first one above zero decides. The smaller unit
// beside it is shown even at zero: 93784 s gives "1 Day 2 Hours", and 3600 s gives "1 Hour 0 Min".
std::string Util::GetDisplayTimeSpanLong(const TimeSpan& timeSpan) {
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

std::string Util::ToPercentString(float percent) {
    // Rounding down means a fraction just short of the whole does not read as complete: 0.999
    // gives "99%".
    const float floored = std::floor(percent * 100.0f);
    // Keep the conversion to an integer defined for non-numbers and huge values.
    constexpr float k_limit = 9.0e18f;
    // A non-number keeps this 0 and reads "0%". The limit lies below 2^63, about 9.22e18, so
    // infinities are clamped to something int64_t can hold.
    int64_t whole = 0;
    if (!std::isnan(floored)) {
        whole = static_cast<int64_t>(Clamp(floored, -k_limit, k_limit));
    }
    return std::to_string(whole) + "%";
}

// ==== Tracing ===================================================================================

std::string_view Util::TraceClassName(const engine::Component& component) { return component.GetType().fullName; }

std::string_view Util::TraceClassName(const engine::SceneObject&) { return "SceneObject"; }

void Util::WriteTrace(engine::LogLevel level, std::string_view className, std::string_view name,
                      std::string_view message) {
    std::string line;
    // The 5 covers the fixed characters: one for "#", two for "# " and two for ": ".
    line.reserve(className.size() + name.size() + message.size() + 5);
    line += '#';
    line += className;
    line += "# ";
    line += name;
    line += ": ";
    line += message;
    engine::Log::Write(level, line, name);
}

// ==== Enumerations ==============================================================================

bool Util::NameMatches(std::u16string_view text, std::string_view name, bool caseSensitive) {
    // Equal lengths rule out prefix matches and let the loop below index both texts with one
    // counter. Comparing units with bytes works because the names are ASCII.
    if (text.size() != name.size()) {
        return false;
    }
    const auto fold = [caseSensitive](char16_t unit) -> char16_t {
        return !caseSensitive && unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Going through unsigned char keeps bytes from 0x80 up in 128..255; where char is signed
        // they would otherwise widen to units near 0xFFFF.
        if (fold(text[i]) != fold(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    return true;
}

// ==== Hierarchy =================================================================================

namespace {

constexpr char16_t k_replacement = u'\uFFFD';

// UTF-8 names into the toolkit's UTF-16 text; each byte of a malformed sequence becomes U+FFFD.
void AppendUtf16(std::u16string& out, std::string_view utf8) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        char32_t code = 0;
        std::size_t length = 0;
        if (lead < 0x80) {
            out.push_back(static_cast<char16_t>(lead));
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            code = lead & 0x1Fu;
            length = 2;
        } else if ((lead & 0xF0) == 0xE0) {
            code = lead & 0x0Fu;
            length = 3;
        } else if ((lead & 0xF8) == 0xF0) {
            code = lead & 0x07u;
            length = 4;
        }
        // length is still 0 for a byte that cannot start a sequence. The second test stops a
        // sequence cut off by the end of the text before the loop reads past it.
        bool valid = length != 0 && i + length <= utf8.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            // Each continuation byte adds six bits. For C3 A9 the lead leaves 3, and (3 << 6) |
            // 0x29 is 0xE9.
            code = (code << 6) | (next & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not text.
        valid = valid && !(length == 2 && code < 0x80) && !(length == 3 && code < 0x800) &&
                !(length == 4 && code < 0x10000) && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        if (!valid) {
            out.push_back(k_replacement);
            // Stepping one byte, not the announced length, lets the following bytes be decoded
            // afresh: E2 41 gives U+FFFD and then "A".
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            // The subtraction leaves 20 bits, ten for each surrogate. U+1F600 becomes 0xF600,
            // which splits into 0x3D and 0x200 and gives D83D DE00.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += length;
    }
}

// The toolkit's UTF-16 text into the log's UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t code = text[i];
        // The length test must stand before the reads of text[i + 1], since a high surrogate can
        // be the last unit.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Reverses the split in AppendUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            i += 2;
        } else {
            if (code >= 0xD800 && code <= 0xDFFF) {
                code = k_replacement;
            }
            ++i;
        }
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            // Units from 0x800 up take three bytes holding 4, 6 and 6 bits: U+20AC becomes E2 82
            // AC. The replacement character passes through here too.
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

}  // namespace

engine::World* Util::CurrentWorld() { return engine::World::CurrentOrNull(); }

void Util::BroadcastAllSceneObjects(std::string_view methodName, const engine::Value& parameter,
                                    engine::SendMessageOptions options) {
    engine::World* world = CurrentWorld();
    if (world == nullptr) {
        return;
    }
    // Receivers may create or destroy roots: walk a snapshot and check each one at its turn.
    std::vector<engine::Ref<engine::SceneObject>> roots;
    for (const engine::Scene* scene : world->loadedScenes()) {
        roots.insert(roots.end(), scene->roots().begin(), scene->roots().end());
    }
    const auto& survivors = world->survivorScene().roots();
    roots.insert(roots.end(), survivors.begin(), survivors.end());

    for (const engine::Ref<engine::SceneObject>& ref : roots) {
        engine::SceneObject* root = ref.get();
        // These conditions are read at the root's turn, after earlier receivers have run. A root
        // that one of them deactivated or placed under another object is therefore skipped. The
        // null test must come first because the others dereference root.
        if (root == nullptr || !root->activeInHierarchy() || root->transform().parent() != nullptr ||
            root->name() == "EventSystem") {
            continue;
        }
        root->BroadcastMessage(methodName, parameter, options);
    }
}

void Util::GetAllChildSceneObjectsWithTag(engine::SceneObject& go, std::vector<engine::SceneObject*>& list,
                                          std::string_view tag) {
    // Matches are added to whatever list already holds, so several trees can be collected into one
    // list; a parent comes before its descendants.
    if (go.CompareTag(tag)) {
        list.push_back(&go);
    }
    for (engine::Transform* child : go.transform().children()) {
        GetAllChildSceneObjectsWithTag(child->sceneObject(), list, tag);
    }
}

void Util::SetLayerRecursively(engine::SceneObject& go, int32_t layer) {
    SceneObjectExtensions::MoveToLayer(go, layer);
}

void Util::PrintSceneHierarchy() {
    std::vector<engine::Transform*> transforms;
    // Without a world the list stays empty, and the log line still appears with a count of 0.
    if (engine::World* world = CurrentWorld()) {
        world->FindAllActive(transforms);
    }
    std::u16string text = u"Printing scene (";
    AppendUtf16(text, std::to_string(transforms.size()));
    text += u" objects)\n";
    for (const engine::Transform* transform : transforms) {
        // Objects with a parent are printed by the recursion from their root. That recursion
        // includes inactive children, so there can be more lines than the count in the heading.
        if (transform->parent() == nullptr) {
            PrintTransformHierarchy(*transform, 0, text);
        }
    }
    engine::Log::Info(ToUtf8(text));
}

void Util::PrintTransformHierarchy(const engine::Transform& transform, int32_t indentation, std::u16string& output) {
    output += StringExtensions::Multiply(u"  ", indentation);
    AppendUtf16(output, transform.sceneObject().name());
    output += u'\n';
    for (const engine::Transform* child : transform.children()) {
        PrintTransformHierarchy(*child, indentation + 1, output);
    }
}

void Util::CopyTransformHierarchy(const engine::Transform& source, engine::Transform& destination) {
    destination.SetLocalPosition(source.localPosition());
    destination.SetLocalRotation(source.localRotation());
    destination.SetLocalScale(source.localScale());
    // The return ends this branch alone; the caller's loop carries on with the next sibling.
    if (source.childCount() != destination.childCount()) {
        engine::Log::Warning("Aborting copy (" + source.sceneObject().name() +
                                 "): Child count for each transform must match when copying hierarchy.",
                             source.sceneObject().name());
        return;
    }
    // Children are paired by index and names are not compared, so both trees need the same child
    // order.
    for (int i = 0; i < source.childCount(); ++i) {
        CopyTransformHierarchy(*source.GetChild(i), *destination.GetChild(i));
    }
}

// No root is fetched yet. A null world is accepted and makes the first Next return null.
Util::RootSceneObjects::RootSceneObjects(engine::World* world) : m_state(std::make_unique<State>()) {
    m_state->world = world;
}

Util::RootSceneObjects::iterator Util::RootSceneObjects::begin() {
    // Without the started flag, a second begin() would advance the shared walk and lose a root. A
    // moved-from sequence has no state, and the iterator built from that null compares equal to
    // end().
    if (m_state && !m_state->started) {
        m_state->started = true;
        m_state->current = m_state->Next();
    }
    return iterator(m_state.get());
}

// Advances the shared walk without touching current or started, so a root taken here does not show
// up in a later iteration.
engine::SceneObject* Util::RootSceneObjects::Next() { return m_state ? m_state->Next() : nullptr; }

engine::SceneObject* Util::RootSceneObjects::State::Next() {
    // The inner loop uses up the roots of the current scene, then the code below loads the next
    // scene's and goes round again. A scene without live roots therefore costs one more pass and
    // does not end the walk.
    while (true) {
        while (nextRoot < roots.size()) {
            // The index moves on before the null test, so a destroyed root is passed over and not
            // tried again.
            if (engine::SceneObject* root = roots[nextRoot++].get()) {
                return root;
            }
        }
        // Read again each time: scenes may have been loaded or unloaded since the last one.
        if (world == nullptr || nextScene >= world->sceneCount()) {
            // nextScene keeps its value, so a later call compares it with the scene count again
            // and picks up a scene added since.
            roots.clear();
            nextRoot = 0;
            return nullptr;
        }
        const engine::Scene* scene = world->loadedScenes()[static_cast<std::size_t>(nextScene++)];
        // Copying the handles fixes the list for this scene: roots added to it afterwards are not
        // visited, and changes to the scene's own list do not disturb the loop.
        roots.assign(scene->roots().begin(), scene->roots().end());
        nextRoot = 0;
    }
}

Util::RootSceneObjects Util::GetAllRootSceneObjects() { return RootSceneObjects(CurrentWorld()); }

// ==== Screen conversion =========================================================================

Vector2 Util::ConvertWorldPosToUIAnchoredPos(const engine::CanvasScaler& p_canvasScaler, Vector3 p_worldPos) {
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) {
        engine::Log::Error("Util.ConvertWorldPosToUIAnchoredPos: no camera tagged \"MainCamera\"; (0, 0) is used",
                           p_canvasScaler.name());
        return Vector2();
    }
    // Into the canvas's own units from its lower-left corner: the reference resolution on a 9:16
    // screen, more units on a taller or wider one, the corner at the safe area's.
    const Vector3 screen = camera->WorldToScreenPoint(p_worldPos);
    const engine::Rect safe = engine::Screen::safeArea();
    const float scale = p_canvasScaler.scaleFactor();
    // The safe area's corner is in pixels, so it is subtracted before the division by the scale.
    // With the corner at (0, 100) and a scale of 2, the screen point (300, 500) becomes (150,
    // 200).
    return Vector2((screen.x - safe.x) / scale, (screen.y - safe.y) / scale);
}
