/*
 * Ties file endings to the functions that turn such a file into an asset, and holds the readers
 * for materials and generated clips. Most JSON kinds pass through ReadJson, which limits the size
 * and parses, and then through a reader that checks the fields; music and WAV files are read by
 * their own functions. Problems found here are thrown as LoadError, so a reader returns an asset
 * only once the whole file has been accepted.
 */
#include "engine/assets/asset_loaders.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/animation/animator_controller.h"
#include "engine/assets/music_file.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/wav_reader.h"
#include "engine/render/material.h"
#include "engine/scene/asset_database.h"
#include "engine/scene/serialization_context.h"
#include "engine/services/json_limits.h"
#include "engine/timeline/timeline_asset.h"

namespace engine {
namespace {

using json = nlohmann::json;

// ReadFile reports a problem through its result; here it becomes an exception, so callers need no
// check of their own.
std::string ReadBytes(const std::filesystem::path& file, std::size_t maxBytes) {
    std::string bytes;
    if (auto problem = json_limits::ReadFile(file, maxBytes, bytes)) throw LoadError(problem->text);
    return bytes;
}

// The kind of the top-level value is not checked: a file holding just a number parses as well.
// Each caller therefore tests is_object before it looks up keys.
json ReadJson(const std::filesystem::path& file) {
    json doc;
    std::string problem;
    if (!json_limits::Parse(ReadBytes(file, json_limits::kMaxContentBytes), doc, problem))
        throw LoadError("not valid JSON: " + problem);
    return doc;
}

float Number(const json& value, const std::string& what) {
    const auto f = json_limits::ToFloat(value);
    if (!f) throw LoadError(what + " must be a number within range, got " + json_limits::Shown(value));
    return *f;
}

// The fallback serves only an absent key. A value that is present but does not convert is an error
// naming the key, never a silent default.
float Number(const json& doc, const char* key, float fallback) {
    auto it = doc.find(key);
    if (it == doc.end()) return fallback;
    return Number(*it, std::string("\"") + key + "\"");
}

std::string Text(const json& doc, const char* key, std::string fallback) {
    auto it = doc.find(key);
    if (it == doc.end()) return fallback;
    if (!it->is_string())
        throw LoadError(std::string("\"") + key + "\" must be a string, got " + json_limits::Shown(*it));
    return it->get<std::string>();
}

// Unknown keys are refused before anything is set, so a misspelt "colors" is reported and not
// skipped. All four keys are optional; without "shader" the material keeps the one it was
// constructed with.
std::shared_ptr<Asset> LoadMaterial(const std::filesystem::path& file) {
    const json doc = ReadJson(file);
    if (!doc.is_object()) throw LoadError("a material file holds a JSON object");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "shader" && it.key() != "floats" && it.key() != "colors" && it.key() != "name")
            throw LoadError("unknown key \"" + it.key() + "\"");
    auto material = std::make_shared<Material>();
    // `doc` is const, and indexing a const object by a missing key is not allowed, so contains has
    // to come before each doc["..."] here and below.
    if (doc.contains("shader")) {
        if (!doc["shader"].is_string()) throw LoadError("\"shader\" must be a string");
        material->SetShader(doc["shader"].get<std::string>());
    }
    // The ending has two parts, so stem is taken twice: "hair.material.json" becomes
    // "hair.material" and then "hair".
    material->SetName(Text(doc, "name", file.stem().stem().string()));
    if (doc.contains("floats")) {
        if (!doc["floats"].is_object()) throw LoadError("\"floats\" must be an object");
        for (auto it = doc["floats"].begin(); it != doc["floats"].end(); ++it) {
            material->SetFloat(it.key(), Number(*it, "float \"" + it.key() + "\""));
        }
    }
    if (doc.contains("colors")) {
        if (!doc["colors"].is_object()) throw LoadError("\"colors\" must be an object");
        for (auto it = doc["colors"].begin(); it != doc["colors"].end(); ++it) {
            const json& c = *it;
            const std::string what = "colour \"" + it.key() + "\"";
            // Exactly four, so a colour without its last number is refused and not filled up. The
            // test also guards the indexing below.
            if (!c.is_array() || c.size() != 4) throw LoadError(what + " must be an array of four numbers");
            material->SetColor(it.key(),
                               Color{Number(c[0], what), Number(c[1], what), Number(c[2], what), Number(c[3], what)});
        }
    }
    return material;
}

std::shared_ptr<Asset> LoadGeneratedClip(const std::filesystem::path& file) {
    const json doc = ReadJson(file);
    if (!doc.is_object()) throw LoadError("a clip file holds a JSON object");
    const std::string kind = Text(doc, "kind", "tone");
    const float length = Number(doc, "length", 0.2f);
    // Checked before a clip is made, so an overlong length never reaches MakeTone or
    // MakeNoiseBurst. 600 itself passes and 0 does not; the negated form would also refuse a value
    // that is not a number.
    if (!(length > 0.0f) || length > 600.0f) throw LoadError("\"length\" must be above 0 and at most 600 seconds");
    const float amplitude = Number(doc, "amplitude", 0.5f);
    const std::string name = file.stem().stem().string();
    // "frequency" is looked up only for a tone; in a noise file it has no effect.
    if (kind == "tone") return AudioClip::MakeTone(name, length, Number(doc, "frequency", 440.0f), amplitude);
    if (kind == "noise") return AudioClip::MakeNoiseBurst(name, length, 1, amplitude);
    throw LoadError("\"kind\" must be \"tone\" or \"noise\"");
}

}  // namespace

// The lambdas adapt readers that want something other than a path: FromJson takes the parsed
// document and the path as text. Functions that already take just a path are registered directly.
// LoadMusicFile loads its instruments by ".wav" paths through AssetDatabase, so music files need
// the WAV loader too; the order of these calls does not matter for that, as the lookup happens at
// load time.
void RegisterStandardAssetLoaders() {
    AssetDatabase::RegisterLoader(".controller.json", [](const std::filesystem::path& file) -> std::shared_ptr<Asset> {
        return AnimatorController::FromJson(ReadJson(file), file.string());
    });
    AssetDatabase::RegisterLoader(".timeline.json", [](const std::filesystem::path& file) -> std::shared_ptr<Asset> {
        return TimelineAsset::FromJson(ReadJson(file), file.string());
    });
    AssetDatabase::RegisterLoader(".material.json", LoadMaterial);
    AssetDatabase::RegisterLoader(".clip.json", LoadGeneratedClip);
    AssetDatabase::RegisterLoader(".music.json", LoadMusicFile);
    AssetDatabase::RegisterLoader(".wav", [](const std::filesystem::path& file) -> std::shared_ptr<Asset> {
        return ReadWavFile(file);
    });
}

}  // namespace engine
