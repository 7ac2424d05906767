#pragma once
// The game's scenes come from the content folder: "Launch" (the start screen) and "Game_Scene"
// (the level, laid out from its text by the layout tool). RegisterContentScenes points the asset
// database at the folder and registers both scenes with a world; FindGameLevel picks out of a
// loaded level what the runner, the bot and the tests reach, by finding components, so nothing of
// the level's layout is known in code.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio_fx/sfx_player.h"
#include "core/game_settings.h"
#include "core/object_pool.h"
#include "core/object_pool_manager.h"
#include "core/vrex_manager.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/timeline/timeline_asset.h"
#include "level/breakable_wall.h"
#include "level/end_scene_director_controller.h"
#include "level/enemy_control.h"
#include "level/hair_collectible.h"
#include "level/hat_collectible.h"
#include "level/razor_obstacle.h"
#include "player/player_animation.h"
#include "player/player_collecting.h"
#include "player/player_hair_control.h"
#include "player/player_hair_cut_collider.h"
#include "player/player_movement.h"
#include "player/player_ui_control.h"
#include "player/player_whip_control.h"
#include "ui/coins_manager.h"

namespace engine {
class Button;
}

namespace app {

inline constexpr const char* kLevelSceneName = "Game_Scene";
inline constexpr const char* kLaunchSceneName = "Launch";
inline constexpr const char* kStartButtonName = "StartButton";
// Scene files under the content folder.
inline constexpr const char* kLaunchSceneFile = "scenes/Launch.json";
inline constexpr const char* kLevelSceneFile = "scenes/Game_Scene.json";

// What the runner and the bot reach in a loaded level. Singleton handles read empty when the
// scene's copy removed itself because a survivor of an earlier load holds the part. Lists of
// pieces are in runway order (by z).
struct GameLevel {
    engine::Ref<GameSettings> settings;
    engine::Ref<Tobrisk::ObjectPooling::ObjectPool> recycler;
    engine::Ref<Tobrisk::ObjectPooling::ObjectPoolManager> pools;
    engine::Ref<SFXPlayer> sfx;
    engine::Ref<CoinsManager> coins;
    engine::Ref<VrexManager> analytics;
    engine::Ref<EndSceneDirectorController> endScene;
    std::vector<std::shared_ptr<engine::TimelineAsset>> endScenes;  // entry 0: the defeat scene
    std::vector<engine::Ref<engine::Transform>> multiplierMen;
    engine::Ref<engine::Transform> endSpot;
    engine::Ref<engine::Transform> finish;  // the finish volume

    engine::Ref<engine::Camera> camera;
    engine::Ref<PlayerUIControl> input;

    engine::Ref<engine::SceneObject> player;
    engine::Ref<PlayerMovement> movement;
    engine::Ref<PlayerWhipControl> whip;
    engine::Ref<PlayerCollecting> collecting;
    engine::Ref<PlayerAnimation> animation;
    engine::Ref<PlayerHairControl> hair;
    engine::Ref<PlayerHairCutCollider> hairCut;
    engine::Ref<engine::Transform> hairTip;
    engine::Ref<engine::MeshRenderer> hairMesh;
    std::shared_ptr<engine::Material> hairStrands;
    std::vector<engine::Ref<engine::SceneObject>> hats;

    std::vector<engine::Ref<HairCollectible>> hairPickups;
    std::vector<engine::Ref<HatCollectible>> hatPickups;
    std::vector<engine::Ref<EnemyControl>> enemies;
    std::vector<engine::Ref<BreakableWall>> walls;
    std::vector<engine::Ref<engine::SceneObject>> saws;  // tagged "BuzzSaw"
    std::vector<engine::Ref<RazorObstacle>> razors;
    std::vector<engine::Ref<engine::SceneObject>> whipTutorials;  // tagged "WhipTutorial"
    std::vector<float> laneX;                                     // lane centres, from the LevelLoader

    float finishZ() const { return finish ? finish->position().z : 0.0f; }
};

// The content folder the build was made from, unless HAIRWHIP_CONTENT names another.
std::filesystem::path DefaultContentDir();

struct ContentScenes {
    std::filesystem::path folder = DefaultContentDir();
    std::string levelFile = kLevelSceneFile;  // what "Game_Scene" loads
    // Called inside every load of the level, once its objects exist (before they become active).
    std::function<void(const GameLevel&)> onLevelLoaded;
};

// Points the asset database at the folder (with the engine's loaders) and registers "Launch" and
// "Game_Scene" with the world.
void RegisterContentScenes(engine::World& p_world, const ContentScenes& p_scenes);
// The asset database rooted at the folder, with the engine's loaders.
void UseContentFolder(const std::filesystem::path& p_folder);

// The button on an active object of that name, or null.
engine::Button* FindActiveButton(const engine::World& p_world, const std::string& p_name);

// Picks the level's parts out of a scene (the active one when none is given): the scene being
// loaded inside a scene builder, or the loaded level.
GameLevel FindGameLevel(engine::World& p_world, const engine::Scene* p_scene = nullptr);

}  // namespace app
