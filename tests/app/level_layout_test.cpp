// The text layout of a level: what the parser refuses (naming line and column), where the tool
// puts each piece with the frame's templates, and that the shipped level's scene is its text's.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/game_level.h"
#include "app/level_layout.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/world.h"
#include "engine/services/log.h"

namespace {

using nlohmann::json;

// Checks the way from layout text to loaded scene at three depths. ParseError runs the parser
// alone and returns its message, or an empty string for accepted text, which then fails the
// callers' match. Parsing followed by LayOutLevel shows the mistakes that need the frame to be
// seen, and gives the JSON compared with the shipped scene. LayOutAndLoad goes on to load that
// JSON into a World, where the tests read positions and settings back through GameLevel.
std::string ParseError(const std::string& p_text) {
    try {
        app::ParseLevelLayout(p_text, "test.txt");
    } catch (const app::LayoutError& e) {
        return e.what();
    }
    return "";
}

TEST(LevelLayout, MistakesAreNamedByLineAndColumn) {
    // Lines and columns count from 1: in "spacing -1" the value follows eight characters, so it is
    // at column 9. Comment lines count as lines and a tab as one column. A missing finish row is
    // reported on the line after the last one.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {".1.\n.q.\nFFF\n", "test.txt:2:2: unknown piece 'q'"},
        {".1.\n.1..\nFFF\n", "test.txt:2:1: this row has 4 lanes, the one on line 1 has 3"},
        {".1.\nspacing 2\nFFF\n", "test.txt:2:1: \"spacing\" must come before the first row"},
        {"spacing -1\nFFF\n", "test.txt:1:9: the spacing must be from 0.1 to 100"},
        {"start far\nFFF\n", "test.txt:1:7: \"far\" is not a number"},
        {"gap none\nFFF\n", "test.txt:1:1: \"gap\" takes a number of empty rows"},
        {".e.  coins=many\nFFF\n", "test.txt:1:6: unknown note \"coins=many\""},
        {".1.\n", "test.txt:2:1: the layout has no finish row (F)"},
        {"FFF\n.1.\n", "test.txt:2:1: nothing may follow the finish row"},
        {"F1F\n", "test.txt:1:1: the finish row holds nothing but F"},
        {"  # only a comment\n\t.s. # a saw\n  x.Z\nFFF\n", "test.txt:3:5: unknown piece 'Z'"},
    };
    // rfind from position 0 matches only at the start, so the place must open the message while
    // its end may say more.
    for (const auto& c : cases)
        EXPECT_EQ(ParseError(c.text).rfind(c.error, 0), 0u) << c.text << "\ngot: " << ParseError(c.text);
}

// Every number has a range and the whole a size, so that no text of a few bytes lays out a
// runway of gigabytes or a scene the game then refuses; the frame stays in the content folder;
// bytes a terminal would not show come back escaped.
TEST(LevelLayout, HostileTextIsRefusedWithinBounds) {
    // One row past the limit of 5000, so the row named is 5001.
    std::string manyRows;
    for (int i = 0; i < 5001; ++i) manyRows += "...\n";
    // Three saws a row: row 1000 brings the count to exactly 3000, which is still allowed, and row
    // 1001 goes past it.
    std::string manySaws;
    for (int i = 0; i < 1001; ++i) manySaws += "sss\n";
    // Values in range can still add up to a finish out of range: start 900 with spacing 100, one
    // row and a gap of 200 puts it at 900 + 201 * 100 = 21000. 1e30 fits a float and fails the
    // range, while 1e39 does not fit and is called no number.
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"gap 999999\nFFF\n", "test.txt:1:1: \"gap\" takes a number of empty rows (1 to 1000)"},
        {"start 1e30\nFFF\n", "test.txt:1:7: the start must be from -1000 to 1000"},
        {"start 1e39\nFFF\n", "test.txt:1:7: \"1e39\" is not a number"},
        {"start 5000\nFFF\n", "test.txt:1:7: the start must be from -1000 to 1000"},
        {"spacing 0.001\nFFF\n", "test.txt:1:9: the spacing must be from 0.1 to 100"},
        {"start 900\nspacing 100\n...\ngap 200\nFFF\n", "test.txt:5:1: the finish is at z = "},
        {"start -900\nFFF\n", "test.txt:2:1: the finish is at z = "},
        {".e. coins=99999\nFFF\n", "test.txt:1:11: coins=N takes at most 10000"},
        {manyRows + "FFF\n", "test.txt:5001:1: the layout has more than 5000 rows"},
        {manySaws + "FFF\n", "test.txt:1001:1: the layout has more than 3000 pieces"},
        {std::string(33, '.') + "\n" + std::string(33, 'F') + "\n", "test.txt:1:1: a row has at most 32 lanes"},
        {"frame ../../../../etc/passwd\nFFF\n",
         "test.txt:1:7: the frame \"../../../../etc/passwd\" must be a path inside"},
        {"frame /etc/passwd\nFFF\n", "test.txt:1:7: the frame \"/etc/passwd\" must be a path inside"},
        {"\xEF\xBB\xBF...\nFFF\n", "test.txt:1:1: unknown piece '\\xEF'"},
        {"start \x1b[31m\nFFF\n", "test.txt:1:7: \"\\x1B[31m\" is not a number"},
        {std::string((1 << 20) + 1, '#'), "test.txt:1:1: the layout is 1048577 bytes, more than the limit"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseError(c.text).rfind(c.error, 0), 0u) << c.text.substr(0, 60) << "\ngot: " << ParseError(c.text);
}

// Read through the game's bounded reader: a pipe in the text's place is refused at once.
TEST(LevelLayout, TheToolRefusesAFileThatIsNoFile) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("layout-fifo-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path fifo = folder / "level.txt";
    // An assertion, since without the pipe the load below would fail for another reason.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    try {
        // Opening a pipe for reading normally waits for a writer, and none comes here, so the
        // refusal must not depend on reading it.
        app::WriteLevelScene(app::DefaultContentDir(), fifo, folder / "scene.json");
        ADD_FAILURE() << "no error";
    } catch (const app::LayoutError& e) {
        EXPECT_NE(std::string(e.what()).find("it is a pipe"), std::string::npos) << e.what();
    }
    // A refused text leaves no output behind, not even an empty scene.
    EXPECT_FALSE(std::filesystem::exists(folder / "scene.json"));
    std::filesystem::remove_all(folder);
}

// Lays p_text out with the shipped frame and loads the scene it gives; the handles are read
// inside the load, before anything of it runs.
app::GameLevel LayOutAndLoad(engine::World& p_world, const std::string& p_text) {
    const json scene =
        app::LayOutLevel(app::ParseLevelLayout(p_text, "test.txt"), app::DefaultContentDir(), "test.txt");
    app::GameLevel level;
    // The lambda holds references to this function's locals, scene and level, so it may run only
    // during the LoadSceneNow call below; do not load this scene again in the same world after
    // returning.
    p_world.RegisterScene("Game_Scene", [&](engine::World& w) {
        engine::SceneFile::LoadJson(w, scene, "laid-out");
        level = app::FindGameLevel(w);
    });
    EXPECT_TRUE(p_world.LoadSceneNow("Game_Scene"));
    return level;
}

TEST(LevelLayout, PiecesGoToTheirLanesAndRowsWithTheirSettings) {
    engine::LogCapture log;
    engine::World world;
    const app::GameLevel level = LayOutAndLoad(world,
                                               "start 10\nspacing 2\n"
                                               "2.*\n"          // z 10
                                               "gap 2\n"        // z 12, 14
                                               "r.B\n"          // z 16
                                               "E.e coins=7\n"  // z 18
                                               "dsx\n"          // z 20
                                               ".T!\n"          // z 22
                                               "FFF\n");        // z 24
    // Neighbouring lanes are 7/3, about 2.333, apart: the left of the three is at -2.333 and the
    // right one at +2.333.
    const float lane = 7.0f / 3.0f;
    // The counts are asserted before indexing, as reading past the end of a vector is undefined.
    ASSERT_EQ(level.laneX.size(), 3u);
    EXPECT_FLOAT_EQ(level.laneX[0], -lane);
    ASSERT_EQ(level.hairPickups.size(), 2u);
    EXPECT_FLOAT_EQ(level.hairPickups[0]->transform().position().x, -lane);
    EXPECT_FLOAT_EQ(level.hairPickups[0]->transform().position().z, 10.0f);
    // Palette digits start at 1, so '2' picks the element at index 1.
    EXPECT_EQ(level.hairPickups[0]->HairColor(), level.settings->HairColors.at(1)) << "palette colour 2";
    ASSERT_EQ(level.hatPickups.size(), 1u);
    EXPECT_EQ(level.hatPickups[0]->Index, 1);
    ASSERT_EQ(level.razors.size(), 1u);
    EXPECT_FLOAT_EQ(level.razors[0]->transform().position().z, 16.0f);
    // The razor's ends are offsets from where it stands: from the left lane at -2.333, 2 * 2.333
    // reaches the right lane at +2.333.
    EXPECT_FLOAT_EQ(level.razors[0]->MinPos.x, 0.0f);  // from the left lane across the runway
    EXPECT_FLOAT_EQ(level.razors[0]->MaxPos.x, 2.0f * lane);
    ASSERT_EQ(level.enemies.size(), 2u);
    // One coins note serves the whole row, so both enemies carry 7.
    for (const auto& enemy : level.enemies) {
        EXPECT_EQ(enemy->CoinsCount, 7);
        EXPECT_FLOAT_EQ(enemy->transform().position().z, 18.0f) << "placed as laid out: nothing walked yet";
    }
    EXPECT_EQ(level.saws.size(), 4u) << "a saw, the dual saw's two blades and the scissors";
    ASSERT_EQ(level.whipTutorials.size(), 1u);
    EXPECT_FLOAT_EQ(level.whipTutorials[0]->transform().position().x, 0.0f) << "across the whole runway";
    // Seven steps of 2 from the start at 10: five rows of pieces and two empty ones come before
    // the finish.
    EXPECT_FLOAT_EQ(level.finishZ(), 24.0f);
    EXPECT_FLOAT_EQ(level.endSpot->position().z, 30.0f);
}

TEST(LevelLayout, WhatTheFrameCannotGiveIsNamedToo) {
    try {
        // The parser accepts the digit 9, as it does not know the palette; only LayOutLevel, which
        // reads the frame, can refuse it.
        app::LayOutLevel(app::ParseLevelLayout("...\n.9.\nFFF\n", "test.txt"), app::DefaultContentDir(), "test.txt");
        ADD_FAILURE() << "no error";
    } catch (const app::LayoutError& e) {
        EXPECT_NE(std::string(e.what()).find("test.txt:2:2: palette colour 9"), std::string::npos) << e.what();
    }
    try {
        // The rows agree with each other, so the parser has no complaint; the clash is with the
        // frame's three lanes.
        app::LayOutLevel(app::ParseLevelLayout("....\nFFFF\n", "test.txt"), app::DefaultContentDir(), "test.txt");
        ADD_FAILURE() << "no error";
    } catch (const app::LayoutError& e) {
        EXPECT_NE(std::string(e.what()).find("test.txt:1:1: this row has 4 lanes, the runway has 3"), std::string::npos)
            << e.what();
    }
}

TEST(LevelLayout, TheShippedLevelIsWhatItsTextLaysOut) {
    const std::filesystem::path content = app::DefaultContentDir();
    std::ifstream text(content / "levels/level1.txt");
    std::stringstream buffer;
    buffer << text.rdbuf();
    const json laidOut =
        app::LayOutLevel(app::ParseLevelLayout(buffer.str(), "levels/level1.txt"), content, "levels/level1.txt");
    std::ifstream shipped(content / app::kLevelSceneFile);
    // Parsed values are compared, so spacing and key order in the file do not matter. A change to
    // the text, the frame or the layout code that alters the result needs the scene written anew.
    EXPECT_EQ(json::parse(shipped), laidOut) << "content/scenes/Game_Scene.json is not what levels/level1.txt gives";
}

}  // namespace

namespace {

// The runway's platforms run unbroken from the start past the finish line, wherever it falls.
TEST(LevelLayout, ThePlatformsReachTheFinishWhereverItIs) {
    engine::LogCapture log;
    for (const float finish : {0.0f, 2.0f, 4.99f, 5.0f, 9.0f, 10.0f, 14.0f, 15.5f, 20.5f, 26.0f, 31.0f}) {
        SCOPED_TRACE("finish at z " + std::to_string(finish));
        // A fresh world for each finish, so that no platform of an earlier pass is counted.
        engine::World world;
        const app::GameLevel level = LayOutAndLoad(world, "start " + std::to_string(finish) + "\nFFF\n");
        ASSERT_FLOAT_EQ(level.finishZ(), finish);
        std::vector<std::pair<float, float>> spans;  // each platform's ground, along z
        world.ForEachObject([&](engine::SceneObject& o) {
            if (o.name().rfind("Platform ", 0) != 0) return;
            // Starts inside out, so the first mesh sets both ends. A platform without meshes keeps
            // lo at 1e9 and fails the gap check below.
            float lo = 1e9f, hi = -1e9f;
            std::vector<engine::MeshRenderer*> meshes;
            o.GetComponentsInChildren(meshes, true);
            for (auto* mesh : meshes) {
                lo = std::min(lo, mesh->bounds().min().z);
                hi = std::max(hi, mesh->bounds().max().z);
            }
            spans.emplace_back(lo, hi);
        });
        ASSERT_FALSE(spans.empty());
        // Ordered by near edge, so one pass from front to back finds a gap.
        std::sort(spans.begin(), spans.end());
        EXPECT_LE(spans.front().first, 0.0f) << "the runway starts at the player";
        float reach = spans.front().second;
        for (const auto& [lo, hi] : spans) {
            EXPECT_LE(lo, reach + 1e-3f) << "a gap in the runway at z " << reach;
            // The maximum keeps a short platform lying within a longer one from pulling reach
            // back: after spans 0 to 10 and 2 to 5 it stays 10, so one starting at 9 leaves no
            // gap.
            reach = std::max(reach, hi);
        }
        EXPECT_GE(reach, finish) << "the runway stops short of the finish";
    }
}

// Palette colours are 1-based: the last one the frame's settings hold is taken, one past it is
// named as a mistake.
TEST(LevelLayout, APaletteColourPastTheFramesLastIsNamed) {
    engine::LogCapture log;
    // Read from the frame through a probe level, so the test follows the palette when colours are
    // added or removed.
    std::size_t colours = 0;
    {
        engine::World world;
        const app::GameLevel probe = LayOutAndLoad(world, "...\nFFF\n");
        ASSERT_NE(probe.settings, nullptr);
        colours = probe.settings->HairColors.size();
    }
    ASSERT_GE(colours, 1u);
    // With 9 colours the character past the last would be ':', which is no digit.
    ASSERT_LE(colours, 8u) << "a palette this long cannot be written with one digit past its end";
    // With 3 colours, last is '3' and past is '4'.
    const char last = static_cast<char>('0' + colours), past = static_cast<char>(last + 1);

    engine::World lastWorld;
    const app::GameLevel level = LayOutAndLoad(lastWorld, std::string(".") + last + ".\nFFF\n");
    ASSERT_EQ(level.hairPickups.size(), 1u);
    EXPECT_EQ(level.hairPickups[0]->HairColor(), level.settings->HairColors.back());
    try {
        // Still a single digit, so the text parses and the refusal comes from LayOutLevel; the
        // piece stands after one '.', hence column 2.
        app::LayOutLevel(app::ParseLevelLayout(std::string(".") + past + ".\nFFF\n", "test.txt"),
                         app::DefaultContentDir(), "test.txt");
        ADD_FAILURE() << "palette colour " << past << " of " << colours << " was taken";
    } catch (const app::LayoutError& e) {
        EXPECT_NE(std::string(e.what()).find(std::string("test.txt:1:2: palette colour ") + past), std::string::npos)
            << e.what();
    }
}

}  // namespace
