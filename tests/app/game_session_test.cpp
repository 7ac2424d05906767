// GameSession: when script events reach the world, recorded frame times replayed, and what a
// RETRY does to the stored coins and the summary. Each test plays in a data folder of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/game_session.h"
#include "engine/services/log.h"
#include "ui/coins_manager.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class GameSessionTest : public ::testing::Test {
protected:
    GameSessionTest() {
        m_dir = fs::temp_directory_path() /
                ("hairwhip-session-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 "-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    ~GameSessionTest() override { fs::remove_all(m_dir); }

    app::Options Headless(const std::string& p_name) const {
        app::Options o;
        o.headless = true;
        o.dataDir = m_dir / (p_name + "-data");
        return o;
    }
    fs::path Write(const std::string& p_name, const json& p_doc) const {
        const fs::path p = m_dir / p_name;
        std::ofstream(p) << p_doc.dump();
        return p;
    }
    static json Read(const fs::path& p_file) {
        std::ifstream in(p_file);
        return json::parse(in);
    }

    engine::LogCapture m_log;
    fs::path m_dir;
};

constexpr float kDt = 1.0f / 60.0f;

// An event is applied on the frame that starts nearest its time: within half a frame after a
// frame's start it is that frame's, past the half the next one's. The recording shows the game
// time each reached the world at.
TEST_F(GameSessionTest, AScriptEventReachesTheWorldOnTheFrameNearestItsTime) {
    app::Options o = Headless("rounding");
    o.input = Write("script.json", {{"events",
                                     {{{"t", 6.4 / 60}, {"down", {540, 700}}},
                                      {{"t", 8.6 / 60}, {"up", true}},
                                      {{"t", 10.0 / 60}, {"down", {540, 700}}, {"pointer", 1}},
                                      {{"t", 11.49 / 60}, {"up", true}, {"pointer", 1}}}}});
    o.record = m_dir / "recorded.json";
    {
        app::GameSession session(o);
        for (int i = 0; i < 15; ++i) session.Step(kDt);
        session.Quit();
    }
    const json events = Read(*o.record)["events"];
    ASSERT_EQ(events.size(), 5u) << events.dump();
    const double expected[] = {6.0 / 60, 9.0 / 60, 10.0 / 60, 11.0 / 60};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(events[i]["t"].get<double>(), expected[i], 1e-5) << "event " << i << " " << events[i].dump();
}

// A play stepped by uneven frames records them, and its recording replays them: the replay's
// world keeps the same clock, frame by frame, whatever the replay's own loop asks for.
TEST_F(GameSessionTest, RecordedFrameTimesAreReplayedFrameByFrame) {
    const std::vector<float> steps = {0.013f, 0.021f, 0.0166f, 0.05f, 0.0005f, 0.1f, 0.017f};
    app::Options play = Headless("play");
    play.record = m_dir / "uneven.json";
    std::vector<double> clock;
    {
        app::GameSession session(play);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (i == 2) session.PointerDown(3, {200, 300});
            session.Step(steps[i]);
            clock.push_back(session.world().timeAsDouble());
        }
        session.Quit();
    }
    const json recorded = Read(*play.record);
    EXPECT_EQ(recorded["frameTimes"].get<std::vector<float>>(), steps);

    app::Options replay = Headless("replay");
    replay.input = play.record;
    app::GameSession session(replay);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(session.FrameTime(kDt), steps[i]) << "frame " << i;
        session.Step(kDt);
        EXPECT_EQ(session.world().timeAsDouble(), clock[i]) << "frame " << i;
    }
    EXPECT_FALSE(session.scriptQuit());
    session.Step(kDt);  // the recorded quit: the play ends where it did
    EXPECT_TRUE(session.scriptQuit());
    EXPECT_EQ(session.world().timeAsDouble(), clock.back());
}

// After a finished run, RETRY stores the coins before the next run starts (here the data folder
// has become a file, so storing fails and says so at once), and the summary then speaks of the
// last run, not the first.
TEST_F(GameSessionTest, RetryStoresTheCoinsFirstAndTheSummaryTellsOfTheLastRun) {
    app::Options o = Headless("retry");
    o.autoplay = true;
    o.seed = 3;
    app::GameSession session(o);
    for (int i = 0; i < 120 * 60 && !session.resultScreenShown(); ++i) session.Step(kDt);
    ASSERT_TRUE(session.resultScreenShown());
    EXPECT_TRUE(session.store().lastFlushSucceeded());

    fs::rename(*o.dataDir, m_dir / "moved-away");
    std::ofstream(*o.dataDir) << "a file where the data folder was";
    ASSERT_NE(CoinsManager::instance(), nullptr);
    CoinsManager::instance()->AddCoins(5);
    ASSERT_TRUE(session.PressButton("RestartButton"));
    session.Step(kDt);  // the level loads again
    EXPECT_FALSE(session.store().lastFlushSucceeded()) << "the reload did not store the coins";

    for (int i = 0; i < 30; ++i) session.Step(kDt);
    session.Quit();
    const app::RunSummary s = session.Summary();
    ASSERT_EQ(s.runs.size(), 2u);
    EXPECT_NE(s.runs[0].outcome, "unfinished");
    EXPECT_GE(s.runs[0].endScene, 0);
    EXPECT_EQ(s.outcome, "unfinished");
    EXPECT_EQ(s.endScene, -1);
    EXPECT_EQ(s.hairLength, s.runs[1].hairLength);
    EXPECT_FALSE(s.saved);
}

}  // namespace
