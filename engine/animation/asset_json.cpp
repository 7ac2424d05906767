/*
 * Turns parsed JSON values into checked C++ values and stops at the first bad one. Callers hand
 * down a `where` text that grows with depth: FieldPlace and Curve append to it, and Fail puts it
 * in front of the message. The typed readers test a value before they use it. The Opt readers look
 * a key up with Find and pass a value that is present to the matching typed reader, so an optional
 * field is checked as strictly as a required one. Curve builds on all of this to fill a
 * TransformCurve whose keys have the order that Evaluate needs.
 */
#include "engine/animation/asset_json.h"

#include <cmath>
#include <limits>

#include "engine/scene/serialization_context.h"
#include "engine/services/json_limits.h"

namespace engine::asset_json {

using json_limits::Shown;

void Fail(const std::string& where, std::string_view message) { throw LoadError(where + ": " + std::string(message)); }

std::string FieldPlace(const std::string& where, std::string_view key) {
    return where + ": field \"" + std::string(key) + "\"";
}

// Only rules keys out: an absent key passes here and is left to Require or the Opt readers. The
// type test must come first, because it.key() is valid only while iterating over an object.
void ExpectObject(const nlohmann::json& value, const std::string& where,
                  std::initializer_list<std::string_view> allowed) {
    if (!value.is_object()) Fail(where, "expected an object, got " + Shown(value));
    for (auto it = value.begin(); it != value.end(); ++it) {
        bool known = false;
        for (std::string_view a : allowed) known = known || a == it.key();
        if (!known) Fail(where, "unknown field \"" + it.key() + "\"");
    }
}

// The pointer leads into `object`, so it lasts only as long as that value stays in place. A key
// whose value is null counts as present: OptString and OptBool then fail on it instead of using
// their fallback.
const nlohmann::json* Find(const nlohmann::json& object, std::string_view key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Returns a reference into `object`, not a copy, so the document must outlive it. No return
// follows Fail, as that always throws.
const nlohmann::json& Require(const nlohmann::json& object, std::string_view key, const std::string& where) {
    if (const auto* v = Find(object, key)) return *v;
    Fail(where, "missing field \"" + std::string(key) + "\"");
}

std::string String(const nlohmann::json& value, const std::string& where) {
    if (!value.is_string()) Fail(where, "expected a string, got " + Shown(value));
    return value.get<std::string>();
}

bool Bool(const nlohmann::json& value, const std::string& where) {
    if (!value.is_boolean()) Fail(where, "expected true or false, got " + Shown(value));
    return value.get<bool>();
}

float Float(const nlohmann::json& value, const std::string& where) {
    const auto f = json_limits::ToFloat(value);
    if (!f) Fail(where, json_limits::FloatProblem(value));
    return *f;
}

int Int(const nlohmann::json& value, const std::string& where) {
    const auto i = json_limits::ToInteger<int>(value);
    if (!i)
        Fail(where,
             json_limits::IntegerProblem(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return *i;
}

// Gives back the reference it was given, so that a caller can check and bind the result of Require
// in one expression without copying the array.
const nlohmann::json& Array(const nlohmann::json& value, const std::string& where) {
    if (!value.is_array()) Fail(where, "expected an array, got " + Shown(value));
    return value;
}

// The size is tested before any element is indexed. The three numbers share one `where`, so a
// message names the field but not which of them was bad.
Vector3 Vector(const nlohmann::json& value, const std::string& where) {
    if (!value.is_array() || value.size() != 3) Fail(where, "expected an array of 3 numbers, got " + Shown(value));
    return Vector3{Float(value[0], where), Float(value[1], where), Float(value[2], where)};
}

std::string OptString(const nlohmann::json& object, std::string_view key, const std::string& where,
                      std::string fallback) {
    const auto* v = Find(object, key);
    return v ? String(*v, FieldPlace(where, key)) : fallback;
}

bool OptBool(const nlohmann::json& object, std::string_view key, const std::string& where, bool fallback) {
    const auto* v = Find(object, key);
    return v ? Bool(*v, FieldPlace(where, key)) : fallback;
}

float OptFloat(const nlohmann::json& object, std::string_view key, const std::string& where, float fallback) {
    const auto* v = Find(object, key);
    return v ? Float(*v, FieldPlace(where, key)) : fallback;
}

TransformCurve Curve(const nlohmann::json& value, const std::string& where, float maxTime) {
    ExpectObject(value, where, {"path", "property", "keys"});
    TransformCurve curve;
    curve.path = OptString(value, "path", where);
    const std::string propertyPlace = FieldPlace(where, "property");
    const std::string property = String(Require(value, "property", where), propertyPlace);
    if (property == "localPosition")
        curve.property = CurveProperty::LocalPosition;
    else if (property == "localRotation")
        curve.property = CurveProperty::LocalRotation;
    else if (property == "localScale")
        curve.property = CurveProperty::LocalScale;
    else
        Fail(propertyPlace,
             "expected \"localPosition\", \"localRotation\" or \"localScale\", got \"" + property + "\"");

    const std::string keysPlace = FieldPlace(where, "keys");
    const auto& keys = Array(Require(value, "keys", where), keysPlace);
    if (keys.empty()) Fail(keysPlace, "a curve needs at least one key");
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string keyPlace = where + ": key " + std::to_string(i);
        ExpectObject(keys[i], keyPlace, {"time", "value"});
        CurveKey key;
        const std::string timePlace = FieldPlace(keyPlace, "time");
        key.time = Float(Require(keys[i], "time", keyPlace), timePlace);
        // Both ends are allowed: with maxTime 2, a key at 0 or at 2 passes. The message indexes
        // the const value by "time", which is valid only because Require has already found that
        // key.
        if (key.time < 0.0f || key.time > maxTime)
            Fail(timePlace, "time " + Shown(keys[i]["time"]) + " lies outside 0.." + nlohmann::json(maxTime).dump());
        // Equal times pass and make a jump: with keys at 0, 1, 1 and 2, values shortly before 1
        // near the second key's, and at 1 the third key's holds. A falling time such as 0, 1.5, 1
        // fails at key 2, since the search in Evaluate needs sorted keys.
        if (!curve.keys.empty() && key.time < curve.keys.back().time) Fail(timePlace, "keys must be in ascending time");
        key.value = Vector(Require(keys[i], "value", keyPlace), FieldPlace(keyPlace, "value"));
        curve.keys.push_back(key);
    }
    return curve;
}

}  // namespace engine::asset_json
