// RunStats over two loads of a small level: each run counts what happened in its own level only.
#include <gtest/gtest.h>

#include "app/run_stats.h"
#include "engine/scene/world.h"
#include "level/breakable_wall.h"
#include "level/end_scene_director_controller.h"
#include "player/player_whip_control.h"

namespace {

TEST(RunStats, EachRunCountsOnlyWhatHappenedInItsOwnLevel) {
    engine::World world;
    app::GameLevel level;
    std::vector<engine::SceneObject*> walls;
    int wallCount = 3;
    world.RegisterScene("Level", [&](engine::World& w) {
        level = {};
        walls.clear();
        level.player = &w.CreateObject("Player");
        for (int i = 0; i < wallCount; ++i) {
            engine::SceneObject& wall = w.CreateObject("Wall " + std::to_string(i));
            wall.AddComponent<BreakableWall>();
            walls.push_back(&wall);
        }
    });
    app::RunStats stats;

    ASSERT_TRUE(world.LoadSceneNow("Level"));
    stats.BeginRun(level, 10);
    stats.Refresh(level, 10);
    walls[0]->SetActive(false);  // struck walls go inactive
    walls[2]->SetActive(false);
    PlayerWhipControl::OnWhipStart.Raise();
    EndSceneDirectorController::OnEndSceneFinish.Raise(true);
    stats.Refresh(level, 14);

    wallCount = 2;
    ASSERT_TRUE(world.LoadSceneNow("Level"));  // RETRY: the old walls are gone with their level
    stats.BeginRun(level, 14);
    world.Step(1.0f / 60.0f);
    stats.Refresh(level, 14);

    ASSERT_EQ(stats.runs().size(), 2u);
    const app::RunRecord& first = stats.runs()[0];
    EXPECT_EQ(first.walls, 2);
    EXPECT_EQ(first.whips, 1);
    EXPECT_EQ(first.coinsAdded, 4);
    EXPECT_EQ(first.outcome, "victory");
    const app::RunRecord& second = stats.runs()[1];
    EXPECT_EQ(second.walls, 0) << "the walls of the run before count in this one";
    EXPECT_EQ(second.whips, 0);
    EXPECT_EQ(second.coinsAdded, 0);
    EXPECT_EQ(second.outcome, "unfinished");
    EXPECT_FALSE(stats.finished());
}

}  // namespace
