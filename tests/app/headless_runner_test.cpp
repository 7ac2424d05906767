// Whole headless runs of the game as the command line starts them: the bot or a script at the
// controls, the summary that comes out. Each test plays in a fresh data folder of its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/game_session.h"
#include "app/headless_runner.h"
#include "app/input_script.h"
#include "engine/services/settings_store.h"
#include "engine/services_temp_folder.h"

namespace {

namespace fs = std::filesystem;

// HOME and XDG_DATA_HOME point into a temporary folder while the test runs.
class HeadlessRunnerTest : public ::testing::Test {
protected:
    HeadlessRunnerTest() {
        fs::create_directories(m_dir / "data");
        Keep("HOME", m_home);
        Keep("XDG_DATA_HOME", m_dataHome);
        setenv("HOME", m_dir.c_str(), 1);
        setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
    }
    ~HeadlessRunnerTest() override {
        Restore("HOME", m_home);
        Restore("XDG_DATA_HOME", m_dataHome);
    }

    static app::Options Autoplay(std::uint64_t p_seed) {
        app::Options o;
        o.headless = true;
        o.autoplay = true;
        o.seed = p_seed;
        o.maxSeconds = 120;
        return o;
    }

    fs::path WriteFile(const std::string& p_name, const std::string& p_text) const {
        const fs::path p = m_dir / p_name;
        std::ofstream(p) << p_text;
        return p;
    }

    services_test::TempFolder m_temp;
    fs::path m_dir = m_temp.path();

private:
    static void Keep(const char* p_name, std::optional<std::string>& r_value) {
        if (const char* v = std::getenv(p_name)) r_value = v;
    }
    static void Restore(const char* p_name, const std::optional<std::string>& p_value) {
        if (p_value)
            setenv(p_name, p_value->c_str(), 1);
        else
            unsetenv(p_name);
    }
    std::optional<std::string> m_home, m_dataHome;
};

TEST_F(HeadlessRunnerTest, AnAutoplayRunFinishesWithAConsistentSummaryAndStoresTheCoins) {
    const app::RunSummary s = app::RunHeadless(Autoplay(1));
    ASSERT_TRUE(s.outcome == "victory" || s.outcome == "defeat") << s.ToJson();
    // The end scene follows from the hair length at the finish, and only scene 0 loses.
    EXPECT_EQ(s.endScene, std::clamp(static_cast<int>(std::floor(s.hairLength * 6.0f)), 0, 6)) << s.ToJson();
    EXPECT_EQ(s.outcome == "victory", s.endScene != 0);
    EXPECT_GT(s.frames, 0);
    EXPECT_LT(s.simulatedSeconds, 120.0);
    // The first frame takes no time (the start screen makes its view), every other 1/60 s.
    EXPECT_NEAR(s.simulatedSeconds, static_cast<double>(s.frames - 1) / 60.0, 1e-3);
    EXPECT_GE(s.coinsAdded, 0);
    EXPECT_EQ(s.coinsTotal, s.coinsAdded);  // a fresh data folder starts at 0
    EXPECT_GE(s.wallSeconds, 0.0);

    // The total is in the settings file, and a second run adds to it.
    engine::FileSettingsStore stored(engine::FileSettingsStore::DefaultPath());
    EXPECT_TRUE(stored.DefaultPath().string().starts_with(m_dir.string())) << stored.DefaultPath();
    EXPECT_EQ(stored.GetInt("CoinsCount"), s.coinsTotal);
    const app::RunSummary again = app::RunHeadless(Autoplay(1));
    EXPECT_EQ(again.coinsTotal, s.coinsTotal + again.coinsAdded);

    const auto line = nlohmann::json::parse(s.ToJson());
    for (const char* key :
         {"outcome", "endScene", "hairLength", "coinsAdded", "coinsTotal", "frames", "simulatedSeconds", "wallSeconds"})
        EXPECT_TRUE(line.contains(key)) << key;
}

TEST_F(HeadlessRunnerTest, TheSameSeedPlaysTheSameRun) {
    const app::RunSummary first = app::RunHeadless(Autoplay(7));
    // Start the second from the same stored total.
    fs::remove_all(m_dir / "data");
    const app::RunSummary second = app::RunHeadless(Autoplay(7));
    EXPECT_EQ(first.ToJson(false), second.ToJson(false));
}

TEST_F(HeadlessRunnerTest, AScriptThatNeverPressesPlayStaysOnTheStartScreen) {
    // A finger on the start screen's background is not a press of PLAY: no level, no run; the
    // play ends a settle after the last event.
    app::Options o;
    o.headless = true;
    o.maxSeconds = 30;
    o.input = WriteFile("idle.json", R"({"events": [{"t": 0.5, "down": [540, 1800]}, {"t": 2.0, "up": true}]})");
    const app::RunSummary s = app::RunHeadless(o);
    EXPECT_EQ(s.outcome, "unfinished");
    EXPECT_EQ(s.endScene, -1);
    EXPECT_TRUE(s.runs.empty()) << s.ToJson();
    EXPECT_NEAR(s.simulatedSeconds, 2.0 + app::GameSession::kSettleSeconds, 0.05);
    EXPECT_EQ(s.coinsAdded, 0);
}

TEST_F(HeadlessRunnerTest, AScriptWithEventsLeftEndsAtTheTimeLimit) {
    app::Options o;
    o.headless = true;
    o.maxSeconds = 5;
    o.input = WriteFile("late.json", R"({"events": [{"t": 0.0, "press": "StartButton"}, {"t": 50.0, "up": true}]})");
    const app::RunSummary s = app::RunHeadless(o);
    EXPECT_EQ(s.outcome, "unfinished");
    EXPECT_EQ(s.frames, 301);
    EXPECT_NEAR(s.simulatedSeconds, 5.0, 1e-3);
    ASSERT_EQ(s.runs.size(), 1u);
    EXPECT_TRUE(s.timeLimitReached) << "a play cut short says so";
    EXPECT_NE(s.ToJson().find("\"timeLimitReached\":true"), std::string::npos) << s.ToJson();
}

// Without --max-seconds a replay plays to its script's end, past the 120 s a bot's play gets;
// a play that ends by itself says nothing of the limit.
TEST_F(HeadlessRunnerTest, AReplayLongerThanTheDefaultLimitRunsToItsEnd) {
    app::Options o;
    o.headless = true;
    o.input = WriteFile("long.json", R"({"events": [{"t": 0.0, "down": [540, 1800]}, {"t": 125.0, "up": true}]})");
    const app::RunSummary s = app::RunHeadless(o);
    EXPECT_NEAR(s.simulatedSeconds, 125.0 + app::GameSession::kSettleSeconds, 0.05) << s.ToJson();
    EXPECT_FALSE(s.timeLimitReached);
    EXPECT_EQ(s.ToJson().find("timeLimitReached"), std::string::npos);
}

// Drags that each are finite but add up past a float's range leave the finger at the screen's
// edge, and the player on the runway (a NaN there ran the player through the finish).
TEST_F(HeadlessRunnerTest, DragsThatWouldOverflowKeepTheFingerOnTheScreen) {
    app::Options o;
    o.headless = true;
    o.maxSeconds = 6;
    o.input = WriteFile("overflow.json", R"({"events": [
        {"t": 0.0, "press": "StartButton"}, {"t": 0.5, "down": [540, 700]},
        {"t": 1.0, "drag": [3e38, 0]}, {"t": 1.1, "drag": [3e38, 0]}, {"t": 1.2, "drag": [-1, 0]},
        {"t": 1.3, "drag": [-3e38, -3e38]}, {"t": 5.0, "up": true}]})");
    const app::RunSummary s = app::RunHeadless(o);
    EXPECT_TRUE(std::isfinite(s.player.x) && std::isfinite(s.player.z)) << s.ToJson();
    EXPECT_LT(std::fabs(s.player.x), 5.0f) << s.ToJson();
    EXPECT_GT(s.player.z, 5.0f) << "the player runs on";
    EXPECT_EQ(s.ToJson().find("null"), std::string::npos) << s.ToJson();
}

// An output that cannot be written is refused when the play starts, naming it, instead of a
// line in the log at the end and exit 0; a pipe there does not hang the start.
TEST_F(HeadlessRunnerTest, AnOutputPathThatCannotBeWrittenIsRefusedAtTheStart) {
    fs::create_directories(m_dir / "a-folder");
    ASSERT_EQ(::mkfifo((m_dir / "pipe").c_str(), 0644), 0);
    const struct {
        const char* what;
        fs::path path;
        const char* why;
    } cases[] = {
        {"recording", m_dir / "missing" / "run.json", "there is no folder"},
        {"recording", m_dir / "a-folder", "it is a folder"},
        {"trace", m_dir / "missing" / "trace.jsonl", "there is no folder"},
        {"trace", m_dir / "pipe", "it is a pipe"},
        {"screenshot", m_dir / "missing" / "shot.png", "there is no folder"},
    };
    for (const auto& c : cases) {
        app::Options o = Autoplay(1);
        o.dataDir = m_dir / "untouched";
        if (std::string(c.what) == "recording") o.record = c.path;
        if (std::string(c.what) == "trace") o.trace = c.path;
        if (std::string(c.what) == "screenshot") o.screenshot = c.path;
        try {
            app::RunHeadless(o);
            ADD_FAILURE() << c.what << " " << c.path << ": no error";
        } catch (const app::InputError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(std::string("cannot write the ") + c.what + " to " + c.path.string()),
                      std::string::npos)
                << message;
            EXPECT_NE(message.find(c.why), std::string::npos) << message;
        }
        EXPECT_FALSE(fs::exists(m_dir / "untouched")) << "refused before anything was stored";
    }
}

// The recording is written as the play goes: a game killed mid-play leaves a recording, whole,
// that replays up to where it was (a quit at its end).
TEST_F(HeadlessRunnerTest, ARecordingSurvivesAKillMidPlayAndReplaysToThatPoint) {
    const fs::path record = m_dir / "killed.json";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        app::Options o = Autoplay(3);
        o.record = record;
        o.dataDir = m_dir / "child";
        app::GameSession session(o);
        while (session.world().timeAsDouble() < 7.0) session.Step(1.0f / 60.0f);
        ::raise(SIGKILL);  // a crash: no quit, no destructor
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const app::InputScript script = app::LoadInputScript(record);
    ASSERT_FALSE(script.events.empty());
    EXPECT_EQ(script.events.back().kind, app::InputEvent::Kind::Quit);
    EXPECT_GE(script.events.back().time, 5.0) << "at most the last two seconds are lost";
    EXPECT_GE(script.frameTimes.size(), 5u * 60u);
    app::Options replay;
    replay.headless = true;
    replay.seed = 3;
    replay.input = record;
    replay.dataDir = m_dir / "replay";
    const app::RunSummary s = app::RunHeadless(replay);
    EXPECT_NEAR(s.simulatedSeconds, script.events.back().time, 0.05) << s.ToJson();
    ASSERT_EQ(s.runs.size(), 1u);
    EXPECT_GT(s.player.z, 5.0f);
}

TEST_F(HeadlessRunnerTest, AScriptedFingerSteersIntoTheLeftLaneAndLosesWithShortHair) {
    // Hold, then two drags of 90 px each to the left: they add up to the left lane, whose saws
    // leave the hair short, only if each is taken as a movement from the last position. Let go
    // past the finish.
    app::Options o;
    o.headless = true;
    o.maxSeconds = 130;
    o.input = WriteFile("left.json", R"({"events": [
        {"t": 0.0, "press": "StartButton"},
        {"t": 0.1, "down": [540, 700]}, {"t": 0.5, "drag": [-90, 0]}, {"t": 0.6, "drag": [-90, 0]},
        {"t": 110.0, "up": true}, {"t": 110.5, "press": "NoSuchButton"}]})");
    const app::RunSummary s = app::RunHeadless(o);
    EXPECT_EQ(s.outcome, "defeat") << s.ToJson();
    EXPECT_EQ(s.endScene, 0);
    EXPECT_LT(s.hairLength, 1.0f / 6.0f);
    EXPECT_EQ(s.coinsAdded, 0);
}

TEST_F(HeadlessRunnerTest, AnUnreadableScriptIsAnErrorNamingTheFile) {
    app::Options o;
    o.headless = true;
    o.input = WriteFile("bad.json", "{\"events\": [{\"t\": 1}]}");
    try {
        app::RunHeadless(o);
        FAIL() << "no error";
    } catch (const app::InputError& e) {
        EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
    }
}

// A recorded play replays to the same summary and trace: a whole run, and a play that ended
// mid-run (the player quit, or the time ran out), whose replay stops on the same last frame
// rather than playing on for a settle.
TEST_F(HeadlessRunnerTest, ARecordedPlayReplaysToTheSameSummaryAndTrace) {
    struct Case {
        std::uint64_t seed;
        double maxSeconds;
        bool finished;
    };
    for (const Case& c : {Case{3, 120.0, true}, Case{5, 12.0, false}}) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        const std::string name = "seed" + std::to_string(c.seed);
        app::Options play = Autoplay(c.seed);
        play.maxSeconds = c.maxSeconds;
        play.record = m_dir / (name + ".json");
        play.trace = m_dir / (name + "-play.jsonl");
        play.dataDir = m_dir / (name + "-first");
        const app::RunSummary first = app::RunHeadless(play);
        ASSERT_EQ(first.runs.size(), 1u);
        EXPECT_EQ(first.runs[0].outcome != "unfinished", c.finished);

        app::Options replay;
        replay.headless = true;
        replay.seed = c.seed;
        replay.input = play.record;
        replay.trace = m_dir / (name + "-replay.jsonl");
        replay.dataDir = m_dir / (name + "-second");
        const app::RunSummary second = app::RunHeadless(replay);
        EXPECT_EQ(first.ToJson(false), second.ToJson(false));
        std::ifstream a(*play.trace), b(*replay.trace);
        const std::string traceA((std::istreambuf_iterator<char>(a)), {}),
            traceB((std::istreambuf_iterator<char>(b)), {});
        EXPECT_GT(traceA.size(), 1000u);
        EXPECT_TRUE(traceA == traceB) << "the replay's trace differs from the play's";
    }
}

TEST_F(HeadlessRunnerTest, AScriptPlaysRetriesAndNextLevelsInOneProcessAndTheCoinsCarryAcross) {
    // Record what the bot does in one run, then play that run three times in one script: PLAY,
    // the run, RETRY, the run again, NEXT, the run again.
    app::Options play = Autoplay(5);
    play.record = m_dir / "one.json";
    play.dataDir = m_dir / "bot";
    const app::RunSummary single = app::RunHeadless(play);
    ASSERT_EQ(single.runs.size(), 1u);
    ASSERT_NE(single.outcome, "unfinished");

    std::ifstream in(*play.record);
    const nlohmann::json recorded = nlohmann::json::parse(in);
    const double runLength = single.simulatedSeconds + 1.0;
    nlohmann::json events = nlohmann::json::array();
    for (int i = 0; i < 3; ++i) {
        const double offset = i * runLength;
        for (nlohmann::json e : recorded["events"]) {
            if (e.contains("quit")) continue;  // the recording ends with the play's end
            e["t"] = e["t"].get<double>() + offset;
            if (i > 0 && e.contains("press")) e["press"] = i == 1 ? "RestartButton" : "NextLevelButton";
            events.push_back(e);
        }
    }
    app::Options o;
    o.headless = true;
    o.seed = 5;
    o.maxSeconds = 4 * runLength;
    o.dataDir = m_dir / "three";
    o.input = WriteFile("three.json", nlohmann::json{{"events", events}}.dump());
    const app::RunSummary s = app::RunHeadless(o);
    ASSERT_EQ(s.runs.size(), 3u) << s.ToJson();
    for (const app::RunRecord& run : s.runs) {
        EXPECT_NE(run.outcome, "unfinished") << s.ToJson();
        EXPECT_GT(run.whips, 0);
    }
    std::int32_t sum = 0;
    for (const app::RunRecord& run : s.runs) sum += run.coinsAdded;
    EXPECT_EQ(s.coinsTotal, sum);
    EXPECT_EQ(s.coinsAdded, sum);
    EXPECT_GT(sum, 0);
}

TEST_F(HeadlessRunnerTest, TheSummaryCountsWhatHappenedInTheRunAndWhereThePlayerStopped) {
    const app::RunSummary s = app::RunHeadless(Autoplay(1));
    ASSERT_EQ(s.runs.size(), 1u);
    const app::RunRecord& run = s.runs[0];
    EXPECT_EQ(run.outcome, s.outcome);
    EXPECT_EQ(run.coinsAdded, s.coinsAdded);
    EXPECT_GT(run.pickups, 0);
    EXPECT_GT(run.whips, 0);
    EXPECT_GT(run.enemies + run.walls, 0);
    EXPECT_GT(s.player.z, 10.0f);  // well down the runway
    EXPECT_TRUE(s.saved);
    const auto line = nlohmann::json::parse(s.ToJson());
    for (const char* key : {"player", "saved", "runs"}) EXPECT_TRUE(line.contains(key)) << key;
    for (const char* key : {"pickups", "hats", "cuts", "grazes", "whips", "whipsCancelled", "enemies", "walls"})
        EXPECT_TRUE(line["runs"][0].contains(key)) << key;
}

TEST_F(HeadlessRunnerTest, AnUnwritableDataFolderIsReportedAsNotSavedNotAsAFailure) {
    // The data folder's place is taken by a file: nothing can be stored, the run still plays.
    WriteFile("blocked", "not a folder");
    app::Options o = Autoplay(1);
    o.dataDir = m_dir / "blocked";
    const app::RunSummary s = app::RunHeadless(o);
    EXPECT_NE(s.outcome, "unfinished");
    EXPECT_FALSE(s.saved) << s.ToJson();
}

}  // namespace

namespace {
std::string ReadAll(const fs::path& p_path) {
    std::ifstream in(p_path);
    return {std::istreambuf_iterator<char>(in), {}};
}
}  // namespace

// The screen's shape changes the view and the layout, never the play: one script weaving and
// whipping plays the same run on a 9:16, a tall and a wide screen; and a play recorded on a tall
// phone keeps its shape and replays to its own trace.
TEST_F(HeadlessRunnerTest, TheScreensShapeChangesNeitherTheRunNorItsReplay) {
    const fs::path script = WriteFile("weave.json", R"({"events": [
        {"t": 0.0, "press": "StartButton"},
        {"t": 0.3, "down": [540, 700]}, {"t": 0.8, "drag": [-120, 0]}, {"t": 1.6, "drag": [240, 30]},
        {"t": 2.4, "drag": [-500, 0]}, {"t": 2.6, "drag": [300, -40]}, {"t": 4.0, "up": true},
        {"t": 4.6, "down": [300, 1500]}, {"t": 5.2, "drag": [200, 0]}, {"t": 9.0, "up": true},
        {"t": 12.0, "quit": true}]})");
    std::string reference;
    for (const auto& [w, h] : {std::pair{0, 0}, std::pair{390, 844}, std::pair{1600, 900}}) {
        const std::string name = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(name);
        app::Options o;
        o.headless = true;
        o.input = script;
        o.screenWidth = w;
        o.screenHeight = h;
        o.trace = m_dir / (name + ".jsonl");
        o.dataDir = m_dir / name;
        const app::RunSummary s = app::RunHeadless(o);
        EXPECT_EQ(s.runs.size(), 1u);
        const std::string trace = ReadAll(*o.trace);
        EXPECT_GT(trace.size(), 1000u);
        if (reference.empty())
            reference = trace;
        else
            EXPECT_TRUE(trace == reference) << "the trace differs from the 9:16 one";
    }

    app::Options play = Autoplay(4);
    play.screenWidth = 390;
    play.screenHeight = 844;
    play.record = m_dir / "tall.json";
    play.trace = m_dir / "tall-play.jsonl";
    play.dataDir = m_dir / "tall-first";
    const app::RunSummary first = app::RunHeadless(play);
    const nlohmann::json recorded = nlohmann::json::parse(ReadAll(*play.record));
    EXPECT_EQ(recorded["screen"], nlohmann::json::array({1080, 2337}));
    // The best run, which --watch plays, keeps it too.
    const nlohmann::json best = nlohmann::json::parse(ReadAll(*play.dataDir / "best_run.json"));
    EXPECT_EQ(best["screen"], nlohmann::json::array({1080, 2337}));

    app::Options replay;
    replay.headless = true;
    replay.seed = 4;
    replay.input = play.record;
    replay.trace = m_dir / "tall-replay.jsonl";
    replay.dataDir = m_dir / "tall-second";
    const app::RunSummary second = app::RunHeadless(replay);
    EXPECT_EQ(first.ToJson(false), second.ToJson(false));
    EXPECT_TRUE(ReadAll(*play.trace) == ReadAll(*replay.trace)) << "the replay's trace differs from the play's";
}
