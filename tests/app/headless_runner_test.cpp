// Whole headless runs of the game as the command line starts them: the bot or a script at the
// controls, the summary that comes out. Each test plays in a fresh data folder of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/headless_runner.h"
#include "engine/services/settings_store.h"

namespace {

namespace fs = std::filesystem;

// HOME and XDG_DATA_HOME point into a temporary folder while the test runs.
class HeadlessRunTest : public ::testing::Test {
protected:
    HeadlessRunTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::temp_directory_path() / ("hairwhip-run-" + std::string(info->name()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "data");
        Keep("HOME", m_home);
        Keep("XDG_DATA_HOME", m_dataHome);
        setenv("HOME", m_dir.c_str(), 1);
        setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
    }
    ~HeadlessRunTest() override {
        Restore("HOME", m_home);
        Restore("XDG_DATA_HOME", m_dataHome);
        fs::remove_all(m_dir);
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

    fs::path m_dir;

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

TEST_F(HeadlessRunTest, AnAutoplayRunFinishesWithAConsistentSummaryAndStoresTheCoins) {
    const app::RunSummary s = app::RunHeadless(Autoplay(1));
    ASSERT_TRUE(s.outcome == "victory" || s.outcome == "defeat") << s.ToJson();
    // The end scene follows from the hair length at the finish, and only scene 0 loses.
    EXPECT_EQ(s.endScene, std::clamp(static_cast<int>(std::floor(s.hairLength * 6.0f)), 0, 6)) << s.ToJson();
    EXPECT_EQ(s.outcome == "victory", s.endScene != 0);
    EXPECT_GT(s.frames, 0);
    EXPECT_LT(s.simulatedSeconds, 120.0);
    EXPECT_NEAR(s.simulatedSeconds, static_cast<double>(s.frames) / 60.0, 1e-3);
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
    for (const char* key : {"outcome", "endScene", "hairLength", "coinsAdded", "coinsTotal", "frames",
                            "simulatedSeconds", "wallSeconds"})
        EXPECT_TRUE(line.contains(key)) << key;
}

TEST_F(HeadlessRunTest, TheSameSeedPlaysTheSameRun) {
    const app::RunSummary first = app::RunHeadless(Autoplay(7));
    // Start the second from the same stored total.
    fs::remove_all(m_dir / "data");
    const app::RunSummary second = app::RunHeadless(Autoplay(7));
    EXPECT_EQ(first.ToJson(false), second.ToJson(false));
}

TEST_F(HeadlessRunTest, AScriptThatDoesNothingEndsUnfinishedAtTheTimeLimit) {
    app::Options o;
    o.headless = true;
    o.maxSeconds = 5;
    o.input = WriteFile("idle.json", R"({"events": []})");
    const app::RunSummary s = app::RunHeadless(o);
    EXPECT_EQ(s.outcome, "unfinished");
    EXPECT_EQ(s.endScene, -1);
    EXPECT_EQ(s.frames, 300);
    EXPECT_NEAR(s.simulatedSeconds, 5.0, 1e-3);
    EXPECT_EQ(s.coinsAdded, 0);
}

TEST_F(HeadlessRunTest, AScriptedFingerSteersIntoTheLeftLaneAndLosesWithShortHair) {
    // Hold, then two drags of 90 px each to the left: they add up to the left lane (whose saws
    // leave short hair) only if each is taken as a movement from the last position. Let go past the finish.
    app::Options o;
    o.headless = true;
    o.maxSeconds = 130;
    o.input = WriteFile("left.json", R"({"events": [
        {"t": 0.1, "down": [540, 700]}, {"t": 0.5, "drag": [-90, 0]}, {"t": 0.6, "drag": [-90, 0]},
        {"t": 110.0, "up": true}, {"t": 110.5, "press": "NoSuchButton"}]})");
    const app::RunSummary s = app::RunHeadless(o);
    EXPECT_EQ(s.outcome, "defeat") << s.ToJson();
    EXPECT_EQ(s.endScene, 0);
    EXPECT_FLOAT_EQ(s.hairLength, 0.1f);
    EXPECT_EQ(s.coinsAdded, 0);
}

TEST_F(HeadlessRunTest, AnUnreadableScriptIsAnErrorNamingTheFile) {
    app::Options o;
    o.headless = true;
    o.input = WriteFile("bad.json", "{\"events\": [{\"t\": 1}]}");
    try {
        app::RunHeadless(o);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
    }
}

}  // namespace
