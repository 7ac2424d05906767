#pragma once
// The level of the game, put together in code the way the level designer puts it together in the
// editor: the scene-wide services first, then the camera, the input surface, the player, the
// runway, what the camera shows of it, and the HUD and the result screen. BuildGameScene and
// BuildLaunchScene are scene builders (World::RegisterScene) for "Game_Scene" and "Launch".
//
// The runway, along world +z (the player starts at the origin, lanes at x = -2, 0, 2):
//   z  5, 10        hair pickups, centre lane
//   z 12            the "WhipTutorial" volume, across the runway
//   z 20            an enemy walking between x = 0 and x = 1 (4 coins)
//   z 22            a breakable wall, centre lane
//   z 26, 30        hair pickups, centre lane
//   z 36            a buzz saw at hair height, centre lane
//   z 40, 44, 48    hair pickups, right lane
//   z 52            a hat pickup (hat 1), right lane
//   z 80            the finish volume, across the runway
//   z 86            the end spot; the six multiplier men stand behind it
// The left lane holds nothing: a run that keeps to it collects nothing and meets nothing.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio_fx/sfx_player.h"
#include "core/game_settings.h"
#include "core/hair_color.h"
#include "core/object_pool.h"
#include "core/object_pool_manager.h"
#include "core/vrex_manager.h"
#include "engine/math/math.h"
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
#include "player/player_animation.h"
#include "player/player_collecting.h"
#include "player/player_hair_control.h"
#include "player/player_hair_cut_collider.h"
#include "player/player_hats_control.h"
#include "player/player_manager.h"
#include "player/player_movement.h"
#include "player/player_ui_control.h"
#include "player/player_whip_control.h"
#include "ui/coins_manager.h"

namespace app {

// Collision layers of the level.
inline constexpr int kPlayerLayer = 8;
inline constexpr int kEnemyLayer = 9;
inline constexpr int kHairLayer = 10;
inline constexpr int kWallLayer = 11;

inline constexpr float kLaneX = 2.0f;
inline constexpr std::array<engine::Vector3, 7> kHairPickups{{
    {0, 0.5f, 5}, {0, 0.5f, 10}, {0, 0.5f, 26}, {0, 0.5f, 30},
    {kLaneX, 0.5f, 40}, {kLaneX, 0.5f, 44}, {kLaneX, 0.5f, 48},
}};
inline constexpr engine::Vector3 kHatPickup{kLaneX, 0.5f, 52};
inline constexpr std::int32_t kHatIndex = 1;
inline constexpr float kWhipTutorialZ = 12.0f;
inline constexpr engine::Vector3 kEnemy{0, 0, 20};
inline constexpr std::int32_t kEnemyCoins = 4;
inline constexpr engine::Vector3 kWall{0, 0, 22};
inline constexpr engine::Vector3 kBuzzSaw{0, 1.5f, 36};
inline constexpr float kFinishZ = 80.0f;
inline constexpr engine::Vector3 kEndSpot{0, 0, 86};
inline constexpr int kMultiplierMen = 6;
inline constexpr int kEndScenes = 7;
inline constexpr float kEndSceneLength = 0.5f;

// The whip clip's event times and length.
inline constexpr float kWhipSwingTime = 0.1f;
inline constexpr float kWhipHitTime = 0.25f;
inline constexpr float kWhipEndTime = 0.5f;
inline constexpr float kWhipClipLength = 0.6f;

inline const HairColor kInitialHairColor{{0.35f, 0.2f, 0.1f, 1}, {0, 0, 0, 1}};
inline const std::array<HairColor, 3> kPalette{{
    {{0.9f, 0.1f, 0.2f, 1}, {0.3f, 0, 0, 1}},
    {{0.1f, 0.8f, 0.3f, 1}, {0, 0.3f, 0, 1}},
    {{0.2f, 0.3f, 0.9f, 1}, {0, 0, 0.3f, 1}},
}};

inline constexpr const char* kLevelSceneName = "Game_Scene";
inline constexpr const char* kLaunchSceneName = "Launch";
inline constexpr const char* kStartButtonName = "StartButton";

// What the runner and the bot reach in a built scene. Singleton handles read empty when the
// scene's copy removed itself because a survivor of an earlier load holds the part.
struct DemoLevel {
    engine::Ref<GameSettings> settings;
    engine::Ref<Tobrisk::ObjectPooling::ObjectPool> recycler;
    engine::Ref<Tobrisk::ObjectPooling::ObjectPoolManager> pools;
    engine::Ref<SFXPlayer> sfx;
    engine::Ref<CoinsManager> coins;
    engine::Ref<VrexManager> analytics;
    engine::Ref<EndSceneDirectorController> endScene;
    std::vector<std::shared_ptr<engine::TimelineAsset>> endScenes;  // entry 0: the defeat scene
    std::vector<engine::Ref<engine::Transform>> multiplierMen;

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

    std::vector<engine::Ref<HairCollectible>> hairPickups;  // in kHairPickups order
    engine::Ref<HatCollectible> hatPickup;
    engine::Ref<EnemyControl> enemy;
    engine::Ref<BreakableWall> wall;
    engine::Ref<engine::SceneObject> buzzSaw;
};

// What a build leaves out: the tests drive the run themselves and look at the logic alone.
struct DemoLevelOptions {
    bool screens = true;  // the HUD and the result screen, on a scaled canvas
    bool looks = true;    // what the camera shows of the level: shapes and colours
};

// Fills the scene being loaded. Refers only to objects it makes itself, so it can build the
// scene again on every load.
DemoLevel BuildLevel(engine::World& p_world, const DemoLevelOptions& p_options);
// The whole level, as the game plays it.
DemoLevel BuildGameScene(engine::World& p_world);
// The start screen on its own canvas; its button loads "Game_Scene".
void BuildLaunchScene(engine::World& p_world);

}  // namespace app
