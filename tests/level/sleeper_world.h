#pragma once
// A world of its own for a twin of the routine sleepers' tests: "Game_Scene", the sleepers
// allowed or not, and a main camera to measure from.
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "level/routine_sleepers.h"

namespace level_test {

struct SleeperWorld {
    engine::World world;
    RoutineSleepers& sleepers;
    engine::SceneObject& camera;

    explicit SleeperWorld(bool p_sleep)
        : sleepers((world.CreateScene("Game_Scene"), world.GetSystem<RoutineSleepers>())),
          camera(world.CreateObject("Main Camera")) {
        sleepers.SetSleepAllowed(p_sleep);
        camera.SetTag("MainCamera");
        camera.AddComponent<engine::Camera>();
    }
};

}  // namespace level_test
