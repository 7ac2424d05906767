#pragma once
// The tests' "Game_Scene": the walkthrough level of the content folder (content/levels/
// walkthrough.txt, laid out by the build into content/scenes/Walkthrough.json), a short runway
// with the main paths of a run. Its layout, as the tests use it:
//   z 5, 10        hair pickups, centre lane       z 12   the "WhipTutorial" volume
//   z 20           an enemy (4 coins)              z 22   a breakable wall, centre lane
//   z 26, 30       hair pickups, centre lane       z 36   a buzz saw, centre lane
//   z 40, 44, 48   hair pickups, right lane        z 52   a hat pickup (hat 1), right lane
//   z 80           the finish; the end spot 6 units past it
// Positions and values come from the loaded level's handles, not from copies here.
#include "app/game_level.h"

namespace game_scene {

using namespace app;
using GameScene = app::GameLevel;

inline constexpr const char* kTestLevelFile = "scenes/Walkthrough.json";
inline constexpr std::int32_t kEnemyCoins = 4;
inline constexpr std::int32_t kHatIndex = 1;

}  // namespace game_scene
