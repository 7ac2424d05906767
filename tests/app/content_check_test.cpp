// `hairwhip --check-content`: the shipped content passes, and a copy broken in one place is
// refused with the file, the object and the field at fault.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/content_check.h"
#include "app/game_level.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Each problem ends with a newline, so a caller that puts one more in front can look for a text at
// the start of a line. No problems give an empty string.
std::string Problems(const std::vector<app::ContentProblem>& p_problems) {
    std::string all;
    for (const auto& p : p_problems) all += p.ToString() + "\n";
    return all;
}

// A missing or malformed file makes parse throw, which fails the test instead of handing back an
// empty document.
json ReadJson(const fs::path& p_file) {
    std::ifstream in(p_file);
    return json::parse(in);
}
// The temporary stream closes at the end of the statement, so the file is complete on disk before
// the content check reads it.
void WriteJson(const fs::path& p_file, const json& p_doc) { std::ofstream(p_file) << p_doc.dump(2); }

// The components of type p_type in a scene document, wherever they are.
void ForComponents(json& p_scene, const std::string& p_type, const std::function<void(json&)>& p_edit) {
    for (json& o : p_scene["objects"]) {
        // Asked first because operator[] on a non-const object would add a null "components" to
        // it, and that would be written back with the edited scene.
        if (!o.contains("components")) continue;
        for (json& c : o["components"])
            if (c.value("type", "") == p_type) p_edit(c["fields"]);
    }
}

// Gives each test a private copy of the shipped content in m_dir, so a test can damage files
// without touching the originals.
class ContentCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name keeps tests apart and the process id keeps parallel runs of the same test
        // apart.
        m_dir = fs::temp_directory_path() /
                ("hairwhip-content-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 "-" + std::to_string(::getpid()));
        // fs::copy reports an error for a file that already exists, so leftovers of an earlier run
        // under the same name must go first.
        fs::remove_all(m_dir);
        fs::copy(app::DefaultContentDir(), m_dir, fs::copy_options::recursive);
    }
    void TearDown() override {
        fs::remove_all(m_dir);
        // The content folder is a setting shared by the tests of one process. It goes back to the
        // shipped content so that no later test is left on the folder just removed.
        app::UseContentFolder(app::DefaultContentDir());
    }
    fs::path m_dir;
};

TEST_F(ContentCheck, TheShippedContentPasses) {
    const auto problems = app::CheckContent(m_dir);
    EXPECT_TRUE(problems.empty()) << Problems(problems);
}

// The first sound file of the shipped content, by name.
std::string FirstWav() {
    // A directory is listed in no fixed order, so the smallest name is kept to pick the same file
    // on every run: from b.wav, a.wav and c.txt it is a.wav. Without a .wav the result stays
    // empty, which the caller has to check.
    std::string first;
    for (const auto& e : fs::directory_iterator(app::DefaultContentDir() / "sounds")) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() == ".wav" && (first.empty() || name < first)) first = name;
    }
    return first;
}

TEST_F(ContentCheck, ABrokenCopyIsNamedWhereItIsBroken) {
    const std::string wav = FirstWav();
    ASSERT_FALSE(wav.empty());
    // breakIt damages one thing in the fresh copy it is given; expected is the start of the line
    // the check must report for it. The sound case captures wav by reference, so wav has to
    // outlive the table.
    const struct {
        const char* what;
        std::function<void(const fs::path&)> breakIt;
        std::string expected;  // a problem starts with it (a line of its own)
    } cases[] = {
        {"a timeline that does not finish",
         [](const fs::path& d) {
             // The last signal is the one that calls FinishEndScene, so erasing it leaves a
             // timeline that never finishes.
             json t = ReadJson(d / "timelines/end_scene_3.timeline.json");
             t["signals"].erase(t["signals"].size() - 1);
             WriteJson(d / "timelines/end_scene_3.timeline.json", t);
         },
         "timelines/end_scene_3.timeline.json: object \"EndSceneDirector\": field \"m_playableAssets[3]\": the "
         "timeline must call FinishEndScene once, at its end"},
        {"a timeline that finishes before its end",
         [](const fs::path& d) {
             // last refers into t, so the edit shows in the document written below. A timeline of
             // 3 seconds would now finish at 2.5, which gives the same message as not finishing at
             // all.
             json t = ReadJson(d / "timelines/end_scene_3.timeline.json");
             json& last = t["signals"][t["signals"].size() - 1];
             last["time"] = t["duration"].get<double>() - 0.5;
             WriteJson(d / "timelines/end_scene_3.timeline.json", t);
         },
         "timelines/end_scene_3.timeline.json: object \"EndSceneDirector\": field \"m_playableAssets[3]\": the "
         "timeline must call FinishEndScene once, at its end"},
        {"a sound file that is no sound",
         [&wav](const fs::path& d) { std::ofstream(d / "sounds" / wav, std::ios::trunc) << "not a sound"; },
         "sounds/" + wav + ": "},
        {"the poolers out of pool-type order",
         [](const fs::path& d) {
             // Poolers are matched to pool types by position, counted from 0. After the swap, slot
             // 1 holds the FX_WhipHit pooler where FX_Sparkle belongs, and the message names both.
             json s = ReadJson(d / "scenes/Game_Scene.json");
             ForComponents(s, "Tobrisk.ObjectPooling.ObjectPoolManager",
                           [](json& f) { std::swap(f["objectPoolers"][1], f["objectPoolers"][2]); });
             WriteJson(d / "scenes/Game_Scene.json", s);
         },
         "scenes/Game_Scene.json: object \"Pooler FX_WhipHit\": field \"objectToPool\": pool 1 is FX_Sparkle"},
        {"a sound pool missing",
         [](const fs::path& d) {
             // Any one entry would do: 13 pools less one leaves the 12 that the message reports.
             json s = ReadJson(d / "scenes/Game_Scene.json");
             ForComponents(s, "SFXPlayer", [](json& f) { f["GameSFXs"].erase(5); });
             WriteJson(d / "scenes/Game_Scene.json", s);
         },
         "scenes/Game_Scene.json: object \"SFXPlayer\": field \"GameSFXs\": one sound pool per kind is needed (13), "
         "found 12"},
        {"a whip clip without its hit event",
         [](const fs::path& d) {
             json c = ReadJson(d / "animation/player.controller.json");
             for (json& clip : c["clips"])
                 if (clip["name"] == "Whip") clip["events"].erase(1);
             WriteJson(d / "animation/player.controller.json", c);
         },
         "animation/player.controller.json: object \"Player\": field \"clips\": the whip clip calls OnWhipAnimSwing, "
         "OnWhipAnimHit and OnWhipAnimEnd"},
        {"a template that is not JSON",
         [](const fs::path& d) { std::ofstream(d / "templates/saw.json") << "{\"objects\": ["; },
         "templates/saw.json: "},
        {"a level text changed without laying it out again",
         [](const fs::path& d) { std::ofstream(d / "levels/level1.txt", std::ios::trunc) << ".1.\nFFF\n"; },
         "scenes/Game_Scene.json: object \"LevelLoader\": field \"_importText\": differs from what levels/level1.txt "
         "lays out"},
        {"a replay that does not start on the start screen",
         [](const fs::path& d) {
             // The script is well formed, but its first event is a finger down in place of a
             // button press.
             std::ofstream(d / "replays/end_scene_2.json") << R"({"events": [{"t": 0.5, "down": [540, 700]}]})";
         },
         "replays/end_scene_2.json: field \"events\": a replay starts on the start screen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a new copy, else the damage of earlier cases would add up and a
        // later case could pass on an old problem.
        fs::remove_all(m_dir);
        fs::copy(app::DefaultContentDir(), m_dir, fs::copy_options::recursive);
        c.breakIt(m_dir);
        // The newline in front lets the first problem match as well, since the search below wants
        // each expected text right after a newline. Further problems on other lines do no harm.
        const std::string problems = "\n" + Problems(app::CheckContent(m_dir));
        EXPECT_NE(problems.find("\n" + c.expected), std::string::npos) << problems;
    }
}

}  // namespace
