#pragma once
// Reading helpers for the JSON files of animation controllers and timelines. Every failure is an
// engine::LoadError whose text starts with the place of the bad value ("player.json: clip
// \"Whip\": event 2: field \"time\": expected a number, got \"x\""), so that an author finds it.
// Unknown keys are errors too: a misspelt key would otherwise be skipped without a word.
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/animation/transform_curve.h"

namespace engine::asset_json {

[[noreturn]] void Fail(const std::string& where, std::string_view message);

// `where` + ": field \"key\"".
std::string FieldPlace(const std::string& where, std::string_view key);

// The value must be an object holding only the allowed keys.
void ExpectObject(const nlohmann::json& value, const std::string& where,
                  std::initializer_list<std::string_view> allowed);
const nlohmann::json* Find(const nlohmann::json& object, std::string_view key);
const nlohmann::json& Require(const nlohmann::json& object, std::string_view key, const std::string& where);

std::string String(const nlohmann::json& value, const std::string& where);
bool Bool(const nlohmann::json& value, const std::string& where);
// A finite number.
float Float(const nlohmann::json& value, const std::string& where);
int Int(const nlohmann::json& value, const std::string& where);
// An array (possibly empty).
const nlohmann::json& Array(const nlohmann::json& value, const std::string& where);
Vector3 Vector(const nlohmann::json& value, const std::string& where);

// Optional fields: the default when the key is absent.
std::string OptString(const nlohmann::json& object, std::string_view key, const std::string& where,
                      std::string fallback = {});
bool OptBool(const nlohmann::json& object, std::string_view key, const std::string& where, bool fallback);
float OptFloat(const nlohmann::json& object, std::string_view key, const std::string& where, float fallback);

// {"path": "Hair/Tip", "property": "localRotation", "keys": [{"time": 0, "value": [0, 0, 0]}, ...]}
// Keys must be in ascending time, at least one; times within 0..maxTime.
TransformCurve Curve(const nlohmann::json& value, const std::string& where, float maxTime);

}  // namespace engine::asset_json
