#include "engine/assets/asset_loaders.h"

#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "engine/animation/animator_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/wav_reader.h"
#include "engine/render/material.h"
#include "engine/scene/asset_database.h"
#include "engine/scene/serialization_context.h"
#include "engine/timeline/timeline_asset.h"

namespace engine {
namespace {

using json = nlohmann::json;

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw LoadError("cannot be opened");
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

json ReadJson(const std::filesystem::path& file) {
    try {
        return json::parse(ReadBytes(file));
    } catch (const json::parse_error& e) {
        throw LoadError(std::string("not valid JSON: ") + e.what());
    }
}

float Number(const json& doc, const char* key, float fallback) {
    auto it = doc.find(key);
    if (it == doc.end()) return fallback;
    if (!it->is_number()) throw LoadError(std::string("\"") + key + "\" must be a number");
    return it->get<float>();
}

std::shared_ptr<Asset> LoadMaterial(const std::filesystem::path& file) {
    const json doc = ReadJson(file);
    if (!doc.is_object()) throw LoadError("a material file holds a JSON object");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "shader" && it.key() != "floats" && it.key() != "colors" && it.key() != "name")
            throw LoadError("unknown key \"" + it.key() + "\"");
    auto material = std::make_shared<Material>();
    if (doc.contains("shader")) {
        if (!doc["shader"].is_string()) throw LoadError("\"shader\" must be a string");
        material->SetShader(doc["shader"].get<std::string>());
    }
    material->SetName(doc.value("name", file.stem().stem().string()));
    if (doc.contains("floats")) {
        if (!doc["floats"].is_object()) throw LoadError("\"floats\" must be an object");
        for (auto it = doc["floats"].begin(); it != doc["floats"].end(); ++it) {
            if (!it->is_number()) throw LoadError("float \"" + it.key() + "\" must be a number");
            material->SetFloat(it.key(), it->get<float>());
        }
    }
    if (doc.contains("colors")) {
        if (!doc["colors"].is_object()) throw LoadError("\"colors\" must be an object");
        for (auto it = doc["colors"].begin(); it != doc["colors"].end(); ++it) {
            const json& c = *it;
            if (!c.is_array() || c.size() != 4 || !c[0].is_number() || !c[1].is_number() || !c[2].is_number() ||
                !c[3].is_number())
                throw LoadError("colour \"" + it.key() + "\" must be an array of four numbers");
            material->SetColor(it.key(), Color{c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>()});
        }
    }
    return material;
}

std::shared_ptr<Asset> LoadGeneratedClip(const std::filesystem::path& file) {
    const json doc = ReadJson(file);
    if (!doc.is_object()) throw LoadError("a clip file holds a JSON object");
    const std::string kind = doc.value("kind", std::string("tone"));
    const float length = Number(doc, "length", 0.2f);
    if (!(length > 0.0f) || length > 600.0f) throw LoadError("\"length\" must be above 0 and at most 600 seconds");
    const float amplitude = Number(doc, "amplitude", 0.5f);
    const std::string name = file.stem().stem().string();
    if (kind == "tone") return AudioClip::MakeTone(name, length, Number(doc, "frequency", 440.0f), amplitude);
    if (kind == "noise") return AudioClip::MakeNoiseBurst(name, length, 1, amplitude);
    throw LoadError("\"kind\" must be \"tone\" or \"noise\"");
}

}  // namespace

void RegisterStandardAssetLoaders() {
    AssetDatabase::RegisterLoader(".controller.json", [](const std::filesystem::path& file) -> std::shared_ptr<Asset> {
        return AnimatorController::FromJson(ReadJson(file), file.string());
    });
    AssetDatabase::RegisterLoader(".timeline.json", [](const std::filesystem::path& file) -> std::shared_ptr<Asset> {
        return TimelineAsset::FromJson(ReadJson(file), file.string());
    });
    AssetDatabase::RegisterLoader(".material.json", LoadMaterial);
    AssetDatabase::RegisterLoader(".clip.json", LoadGeneratedClip);
    AssetDatabase::RegisterLoader(".wav", [](const std::filesystem::path& file) -> std::shared_ptr<Asset> {
        return ReadWavFile(file);
    });
}

}  // namespace engine
