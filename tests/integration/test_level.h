#pragma once
// The tests' "Game_Scene": the game's own level (app/demo_level.h) without its screens and
// looks, so that the tests drive the run themselves and see the logic alone. The layout
// constants and the handles are the game's.
#include "app/demo_level.h"

namespace game_scene {

using namespace app;  // the layout constants: pickups, enemy, wall, saw, finish, palette, ...
using GameScene = app::DemoLevel;

inline GameScene BuildGameScene(engine::World& p_world) {
    return app::BuildLevel(p_world, app::DemoLevelOptions{.screens = false, .looks = false});
}

}  // namespace game_scene
