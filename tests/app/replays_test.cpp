// The shipped replays (content/replays/end_scene_N.json): each plays the level headless from the
// start screen and reaches the end scene its name gives, with the outcome that scene means.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/game_level.h"
#include "app/headless_runner.h"

namespace {

namespace fs = std::filesystem;

class ShippedReplay : public ::testing::TestWithParam<int> {};

TEST_P(ShippedReplay, ReachesItsEndScene) {
    const int scene = GetParam();
    const fs::path data = fs::temp_directory_path() / ("hairwhip-replay-" + std::to_string(scene) + "-" + std::to_string(::getpid()));
    fs::remove_all(data);
    app::Options o;
    o.headless = true;
    o.maxSeconds = 150;
    o.dataDir = data;
    o.input = app::DefaultContentDir() / "replays" / ("end_scene_" + std::to_string(scene) + ".json");
    const app::RunSummary s = app::RunHeadless(o);
    fs::remove_all(data);
    EXPECT_EQ(s.endScene, scene) << s.ToJson();
    EXPECT_EQ(s.outcome, scene == 0 ? "defeat" : "victory") << s.ToJson();
}

INSTANTIATE_TEST_SUITE_P(ShippedReplay, ShippedReplay, ::testing::Range(0, 7));

}  // namespace

namespace {

// The bot plays the shipped level as a steady player would: it keeps its hair long to the end.
TEST(AutoplayBot, TheBotPlaysTheLevelToALongHairWin) {
    const fs::path data = fs::temp_directory_path() / ("hairwhip-autoplay-level-" + std::to_string(::getpid()));
    fs::remove_all(data);
    app::Options o;
    o.headless = true;
    o.autoplay = true;
    o.maxSeconds = 150;
    o.dataDir = data;
    const app::RunSummary s = app::RunHeadless(o);
    fs::remove_all(data);
    EXPECT_EQ(s.outcome, "victory") << s.ToJson();
    EXPECT_GE(s.endScene, 5) << s.ToJson();
}

}  // namespace
