// The shipped replays (content/replays/end_scene_N.json, frame-exact, and end_scene_N_human.json,
// with a person's timing): each plays the level headless from the start screen and reaches the
// end scene its name gives, with the outcome that scene means; the human-timed ones keep a
// person's limits. (How many further 50 ms jitters of each still reach the scene, the recording
// tool reports.) Holding still in any lane for the whole level wins nothing better than end
// scene 1, and the bot aiming at any end scene ends in it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/game_level.h"
#include "app/headless_runner.h"
#include "app/human_timing.h"
#include "app/input_recorder.h"
#include "app/input_script.h"

namespace {

namespace fs = std::filesystem;

// Plays a script in a fresh data folder of its own.
app::RunSummary Play(const app::InputScript& p_script, const std::string& p_name) {
    const fs::path dir = fs::temp_directory_path() / ("hairwhip-replay-" + p_name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "script.json") << app::InputScriptJson(p_script);
    app::Options o;
    o.headless = true;
    o.maxSeconds = 150;
    o.dataDir = dir / "data";
    o.input = dir / "script.json";
    const app::RunSummary s = app::RunHeadless(o);
    fs::remove_all(dir);
    return s;
}

app::InputScript Shipped(const std::string& p_name) {
    return app::LoadInputScript(app::DefaultContentDir() / "replays" / (p_name + ".json"));
}

class ShippedReplay : public ::testing::TestWithParam<int> {};

TEST_P(ShippedReplay, ReachesItsEndScene) {
    const int scene = GetParam();
    const std::string name = "end_scene_" + std::to_string(scene);
    const app::RunSummary s = Play(Shipped(name), name);
    EXPECT_EQ(s.endScene, scene) << s.ToJson();
    EXPECT_EQ(s.outcome, scene == 0 ? "defeat" : "victory") << s.ToJson();
}

TEST_P(ShippedReplay, TheHumanTimedOneKeepsAPersonsLimitsAndReachesItsEndScene) {
    const int scene = GetParam();
    const std::string name = "end_scene_" + std::to_string(scene) + "_human";
    const app::InputScript human = Shipped(name);
    EXPECT_EQ(app::PersonsLimitsBreach(human), "");
    const app::RunSummary s = Play(human, name);
    EXPECT_EQ(s.endScene, scene) << s.ToJson();
    EXPECT_EQ(s.outcome, scene == 0 ? "defeat" : "victory") << s.ToJson();
}

INSTANTIATE_TEST_SUITE_P(ShippedReplay, ShippedReplay, ::testing::Range(0, 7));

// A press, a swipe into the lane, and the finger held to the finish: no steering, no whip.
class HoldingStill : public ::testing::TestWithParam<int> {};

TEST_P(HoldingStill, InALaneForTheWholeLevelWinsAtMostEndSceneOne) {
    const int lane = GetParam();  // -1 left, 0 middle, 1 right
    for (const double landAt : {0.3, 1.7}) {
        app::InputScript s;
        using Kind = app::InputEvent::Kind;
        s.events.push_back({0.0, Kind::Press, 0, {}, "StartButton"});
        s.events.push_back({landAt, Kind::Down, 0, {540, 700}, {}});
        if (lane != 0) s.events.push_back({landAt + 0.2, Kind::Drag, 0, {210.0f * static_cast<float>(lane), 0}, {}});
        s.events.push_back({95.0, Kind::Up, 0, {}, {}});  // past the finish, where the run goes on by itself
        const app::RunSummary r = Play(s, "still-" + std::to_string(lane + 1));
        ASSERT_EQ(r.runs.size(), 1u);
        EXPECT_LE(r.endScene, 1) << "lane " << lane << ", landing at " << landAt << " s: " << r.ToJson();
        EXPECT_GE(r.endScene, 0) << r.ToJson();
        EXPECT_EQ(r.runs[0].whips + r.runs[0].whipsCancelled, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Lanes, HoldingStill, ::testing::Values(-1, 0, 1));

}  // namespace

namespace {

// The bot's headless play of the shipped level, aiming at an end scene, in a data folder of its own.
app::RunSummary BotPlay(int p_aim) {
    const fs::path data =
        fs::temp_directory_path() / ("hairwhip-autoplay-" + std::to_string(p_aim) + "-" + std::to_string(::getpid()));
    fs::remove_all(data);
    app::Options o;
    o.headless = true;
    o.autoplay = true;
    o.aimScene = p_aim;
    o.maxSeconds = 150;
    o.dataDir = data;
    const app::RunSummary s = app::RunHeadless(o);
    fs::remove_all(data);
    return s;
}

// The bot plays the shipped level as a steady player would: it keeps its hair long to the end.
TEST(AutoplayBot, TheBotPlaysTheLevelToALongHairWin) {
    const app::RunSummary s = BotPlay(6);
    EXPECT_EQ(s.outcome, "victory") << s.ToJson();
    EXPECT_GE(s.endScene, 5) << s.ToJson();
}

// Every end scene can be played for: the bot aiming at K (taking a pickup only while one more
// keeps the hair at or below K, keeping out of the rest) ends in K. A level where a blade leaves
// a long hair only lanes with pickups in them makes it end higher.
class AimedPlay : public ::testing::TestWithParam<int> {};

TEST_P(AimedPlay, TheBotAimingAtAnEndSceneEndsInIt) {
    const app::RunSummary s = BotPlay(GetParam());
    EXPECT_EQ(s.endScene, GetParam()) << s.ToJson();
}

INSTANTIATE_TEST_SUITE_P(EveryEndScene, AimedPlay, ::testing::Range(0, 7));

}  // namespace
