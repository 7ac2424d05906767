#pragma once
// Scene files: objects, their placement and their components' fields as JSON.
//
//   { "objects": [
//       { "id": "player", "name": "Player", "tag": "Player", "layer": 8, "active": true,
//         "parent": "level", "position": [0, 0, 0], "euler": [0, 90, 0], "scale": [1, 1, 1],
//         "components": [ { "type": "PlayerMovement", "id": "player.move", "enabled": true,
//                           "fields": { "m_movementSpeed": 3.0, "m_playerAnimation": "player" } } ] } ] }
//
// Every key but "id" may be left out (name defaults to the id; "rotation" [x, y, z, w] may
// stand for "euler"). Objects may come in any order; children keep the order they are listed
// in. A reference field names an object id (standing for the object, its transform or its
// component of the field's type), a component id, or "@path" for a template file.
// Loading goes in stages: create every object, add every component, then read every field, so
// references may point forward. An unknown type, field or reference, or a malformed file,
// stops the load with a message naming the file, the object and the field; nothing of a failed
// load is left behind.
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine {

class Asset;
class World;
class Scene;
class SceneObject;

class SceneFile {
public:
    // Builds the file's objects into the world's active scene (the scene being loaded, when
    // called from a scene builder). Throws LoadError.
    static void Load(World& world, const std::filesystem::path& file);
    static void LoadJson(World& world, const nlohmann::json& doc, const std::string& sourceName);
    // A template tree (exactly one root) read once per world and path; throws LoadError.
    static SceneObject& LoadTemplate(World& world, const std::string& contentPath);
    // The work of a later Load of the file done ahead: the file and every template it names
    // (through theirs) read and kept parsed, and every asset they name loaded into the asset
    // database. Returns those assets. Loads and templates read a prepared file from memory from
    // then on: for content that does not change while the game runs (the page's packaged files).
    // Throws LoadError for what the load would refuse too.
    static std::vector<std::shared_ptr<Asset>> Prepare(const std::filesystem::path& file);
    // Loads read every file afresh again.
    static void ForgetPrepared();
    // Registers a scene whose builder loads the file.
    static void RegisterScene(World& world, std::string sceneName, std::filesystem::path file);

    // Writes a scene: fields equal to a fresh component's are left out; keys in fixed order. A
    // reference to a template read from a file is written as "@path"; an asset made in memory
    // (no path) as null. What the writer writes, the reader reads back unchanged.
    static nlohmann::json ToJson(const Scene& scene);
    static void Save(const Scene& scene, const std::filesystem::path& file);
};

}  // namespace engine
