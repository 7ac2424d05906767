// Files that cannot break the game: every loader meets the same hostile files (deep nesting,
// numbers beyond a double, devices that never end, oversized, empty and truncated files) and
// its own wrong values, and each gives a LoadError naming the file and the place, or, for the
// settings, sets the file aside and starts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/assets/asset_loaders.h"
#include "engine/scene/asset_database.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/serialization_context.h"
#include "engine/scene/world.h"
#include "engine/services/json_limits.h"
#include "engine/services/log.h"
#include "engine/services/settings_store.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Writes broken files to a temporary folder, hands them to the loaders, and checks the wording of
// each refusal. One shared list of broken contents goes through the scene, template and asset
// loaders and then through the settings store, with further tables for values that are well-formed
// JSON but wrong for their field. Loaders answer with a LoadError, which a helper turns into text,
// and a refused scene must leave no objects in the world. The settings store logs one error
// instead, moves the file away and carries on. Tally is the nested record that lets an error point
// inside a list.
struct Tally {
    int count = 0;
    Color32 tint;
    static void Reflect(FieldList<Tally>& f) {
        f.add("count", &Tally::count);
        f.add("tint", &Tally::tint);
    }
};

// A component with fields of different ranges: signed, unsigned and one-byte integers, a float, a
// vector, a colour and a list of records. Each gives the scene loader another conversion to
// refuse.
class Hostile : public Behaviour {
    ENGINE_COMPONENT(Hostile, Behaviour)
public:
    int count = 0;
    unsigned long long big = 0;
    std::uint8_t small = 0;
    float speed = 0.0f;
    Vector3 offset;
    Color32 tint;
    std::vector<Tally> tallies;
};
// This name, not the class name, is what the scene files below write as "type".
ENGINE_DEFINE_COMPONENT(Hostile, "Test.Hostile")
void Hostile::Reflect(TypeBuilder<Hostile>& type) {
    type.fields.add("count", &Hostile::count);
    type.fields.add("big", &Hostile::big);
    type.fields.add("small", &Hostile::small);
    type.fields.add("speed", &Hostile::speed);
    type.fields.add("offset", &Hostile::offset);
    type.fields.add("tint", &Hostile::tint);
    type.fields.add("tallies", &Hostile::tallies);
}

// Builds text nested to the given depth around a single 1: three levels of '[' give [[[1]]], and
// two of '{' give {"a":{"a":1}}. The closing marks are all there, so depth is the sole reason to
// refuse it.
std::string Deep(char open, std::size_t levels) {
    std::string text;
    for (std::size_t i = 0; i < levels; ++i) text += open == '[' ? "[" : "{\"a\":";
    text += "1";
    for (std::size_t i = 0; i < levels; ++i) text += open == '[' ? ']' : '}';
    return text;
}

// A file's bytes, or a link to a device, or a pipe ("fifo"): nothing writes into it, so a reader
// that waited for it would hang.
struct Content {
    const char* name;
    std::string bytes;
    // Looked at first: "fifo" makes a pipe and another value becomes the target of a link. When it
    // is null, a non-zero sparseSize decides, and after that the bytes.
    const char* device = nullptr;
    std::uintmax_t sparseSize = 0;  // a file of this size, of zeros, made without writing them
};

// What every loader must refuse, with a fragment of the message.
std::vector<std::pair<Content, const char*>> CommonHostileFiles() {
    // The places follow from the text. The 65th bracket stands in column 65, 1e400 starts in
    // column 16, and the truncated text has 28 characters, so its error is at column 29. The
    // oversized file is one byte over 8 MiB, 8388608 + 1, which tests the limit at its edge.
    return {
        {{"deep arrays", Deep('[', 100000)}, "line 1, column 65: nested deeper than 64 levels"},
        {{"deep objects", Deep('{', 100000)}, "nested deeper than 64 levels"},
        {{"number beyond a double", "{\"CoinsCount\": 1e400}"},
         "line 1, column 16: the number 1e400 is beyond the range of a double"},
        {{"long integer beyond a double", "[" + std::string(400, '9') + "]"}, "is beyond the range of a double"},
        {{"empty", ""}, "not valid JSON: line 1, column 1"},
        {{"truncated", "{\"objects\": [{\"id\": \"a\", \"na"}, "not valid JSON: line 1, column 29: syntax error"},
        {{"not UTF-8", "{\"a\": \"\xff\"}"}, "not valid JSON"},
        {{"endless device", "", "/dev/zero"}, "cannot be read: it is a device, not a file"},
        {{"pipe", "", "fifo"}, "cannot be read: it is a pipe, not a file"},
        {{"oversized", "", nullptr, json_limits::kMaxContentBytes + 1}, "is 8388609 bytes, more than the limit"},
    };
}

class HostileFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Hostile::StaticType();
        // The process id keeps test programs that run at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("hw_hostile_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        AssetDatabase::SetRoot(dir);
        AssetDatabase::Clear();
        RegisterStandardAssetLoaders();
    }
    void TearDown() override {
        AssetDatabase::Clear();
        // Removes links themselves and does not follow them, so /dev/zero is left alone.
        fs::remove_all(dir);
    }
    void Put(const std::string& name, const Content& c) {
        const fs::path path = dir / name;
        // The same name is used again and again. A leftover link or pipe would make mkfifo or
        // create_symlink fail, and opening it for writing would reach the device or wait for a
        // reader.
        fs::remove(path);
        if (c.device && std::string(c.device) == "fifo") {
            ::mkfifo(path.c_str(), 0644);
        } else if (c.device) {
            fs::create_symlink(c.device, path);
        } else if (c.sparseSize) {
            std::ofstream(path, std::ios::binary).close();
            // Growing the empty file fills it with zeros without writing them, so even the file
            // above 64 MiB is made quickly.
            fs::resize_file(path, c.sparseSize);
        } else {
            std::ofstream(path, std::ios::binary) << c.bytes;
        }
    }
    // The message of the LoadError the loader gave, or "" when it accepted the file.
    static std::string ErrorOf(const std::function<void()>& load) {
        // Catches LoadError alone. An exception of another type, such as one straight from the
        // JSON library, passes through and fails the test.
        try {
            load();
        } catch (const LoadError& e) {
            return e.what();
        }
        return "";
    }
    std::string LoadScene(const std::string& name) {
        // A scene is loaded by its full path; templates and assets are given by name and found
        // under the root set in SetUp.
        return ErrorOf([&] { SceneFile::Load(world, dir / name); });
    }
    std::string LoadTemplate(const std::string& name) {
        return ErrorOf([&] { SceneFile::LoadTemplate(world, name); });
    }
    std::string LoadAsset(const std::string& name) {
        return ErrorOf([&] { AssetDatabase::Load(name); });
    }
    fs::path dir;
    World world;
};

TEST_F(HostileFilesTest, EveryLoaderRefusesTheCommonHostileFilesNamingFileAndPlace) {
    struct Loader {
        const char* file;
        std::function<std::string(const std::string&)> load;
    };
    // Two scene file entry points and four kinds of asset. The asset calls pass nothing but a
    // name, so the kind of asset has to follow from its ending.
    const Loader loaders[] = {
        {"level.json", [this](const std::string& f) { return LoadScene(f); }},
        {"coin.json", [this](const std::string& f) { return LoadTemplate(f); }},
        {"player.controller.json", [this](const std::string& f) { return LoadAsset(f); }},
        {"end.timeline.json", [this](const std::string& f) { return LoadAsset(f); }},
        {"hair.material.json", [this](const std::string& f) { return LoadAsset(f); }},
        {"swing.clip.json", [this](const std::string& f) { return LoadAsset(f); }},
    };
    // Ten contents times six loaders, and the file is written anew for each pair.
    for (const auto& [content, expected] : CommonHostileFiles()) {
        for (const Loader& loader : loaders) {
            SCOPED_TRACE(std::string(content.name) + " as " + loader.file);
            Put(loader.file, content);
            const auto start = std::chrono::steady_clock::now();
            const std::string error = loader.load(loader.file);
            // Catches a refusal that is slow, such as one that first reads or parses everything. A
            // loader that waited on the pipe would hang before reaching this line.
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "refused fast";
            EXPECT_NE(error.find(loader.file), std::string::npos) << error;
            EXPECT_NE(error.find(expected), std::string::npos) << error;
            // The 400-digit integer alone would pass this limit if a message quoted it in full.
            EXPECT_LT(error.size(), 400u) << "never the whole value: " << error.substr(0, 400);
        }
    }
    // Checked after all the failed loads, so objects left by any of them would be counted.
    EXPECT_EQ(world.objectCount(), 0u) << "nothing of a failed load stays";
}

TEST_F(HostileFilesTest, SceneValuesOfTheWrongKindOrRangeAreNamed) {
    // Makes an array of 100001 ones for the last case, whose message may show just the start of
    // it.
    std::string huge = "1";
    for (int i = 0; i < 100000; ++i) huge += ",1";
    // Several numbers are picked because a plain conversion would hide them. 4294967296 is 2 to
    // the 32nd and becomes 0 when cut to 32 bits, which is a valid layer, so the range must be
    // checked before converting. 18446744073709551615 would turn into -1 in the same way. 1e39
    // fits a double but not a float, whose limit is about 3.4e38, so the parser lets it through
    // and the field has to refuse it. In the tallies case, [1] is the index of the second entry.
    const std::pair<std::string, const char*> cases[] = {
        {R"({"id": "a", "layer": 1e20})", "object \"a\": \"layer\" must be a whole number from 0 to 31, got 1e+20"},
        {R"({"id": "a", "layer": 4294967296})", "\"layer\" must be a whole number from 0 to 31, got 4294967296"},
        {R"({"id": "a", "layer": 8.5})", "\"layer\" must be a whole number"},
        {R"({"id": "a", "layer": "8"})", "\"layer\" must be a whole number"},
        {R"({"id": "a", "name": 5})", "object \"a\": \"name\" has the wrong kind of value: 5"},
        {R"({"id": "a", "active": "yes"})", "\"active\" has the wrong kind of value"},
        {R"({"id": "a", "position": [1e39, 0, 0]})", "\"position\" must be an array of three numbers"},
        {R"({"id": "a", "rotation": ["x", 0, 0, 1]})",
         "\"rotation\" must be an array of four numbers, got [\"x\",0,0,1]"},
        {R"({"id": "a", "rotation": [0, 0, 0]})", "\"rotation\" must be an array of four numbers"},
        {R"({"id": "a", "parent": 7})", "\"parent\" must be an object id"},
        {R"({"id": "a", "components": [{"type": "Test.Hostile", "fields": {"count": 4294967296}}]})",
         "component Test.Hostile: field \"count\": number out of range: 4294967296"},
        {R"({"id": "a", "components": [{"type": "Test.Hostile", "fields": {"count": 18446744073709551615}}]})",
         "field \"count\": number out of range"},
        {R"({"id": "a", "components": [{"type": "Test.Hostile", "fields": {"count": 2.5}}]})",
         "field \"count\": expected a whole number, got 2.5"},
        {R"({"id": "a", "components": [{"type": "Test.Hostile", "fields": {"big": -1}}]})",
         "field \"big\": number out of range: -1"},
        {R"({"id": "a", "components": [{"type": "Test.Hostile", "fields": {"small": 256}}]})",
         "field \"small\": number out of range: 256 (expected 0 to 255)"},
        {R"({"id": "a", "components": [{"type": "Test.Hostile", "fields": {"speed": 1e39}}]})",
         "field \"speed\": number out of range: 1e+39"},
        {R"({"id": "a", "components": [{"type": "Test.Hostile", "fields": {"offset": [0, 1e300, 0]}}]})",
         "field \"offset\": number out of range"},
        {R"({"id": "a", "components": [{"type": "Test.Hostile", "fields": {"tint": [0, 0, 1e20, 0]}}]})",
         "field \"tint\": colour byte out of range"},
        {R"({"id": "a", "components": [{"type": "Test.Hostile", "fields": {"tallies": [{"count": 1}, {"count": 1e20}]}}]})",
         "field \"tallies\": [1]: count: expected a whole number"},
        {R"({"id": "a", "components": [{"type": "Test.Hostile", "fields": {"speed": [)" + huge + "]}}]}",
         "field \"speed\": expected a number, got [1,1,1,1,1,1,1,1"},
    };
    for (const auto& [object, expected] : cases) {
        SCOPED_TRACE(object.substr(0, 120));
        // The case text is a single object; this puts it into the list a scene file needs. Put
        // does not read the Content's name, so it stays empty.
        Put("level.json", Content{"", "{\"objects\": [" + object + "]}"});
        const std::string error = LoadScene("level.json");
        // The message must hold the full path, a stricter check than the bare file name in the
        // test above.
        EXPECT_NE(error.find((dir / "level.json").string()), std::string::npos) << error;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
        EXPECT_LT(error.size(), 400u);
    }
    EXPECT_EQ(world.objectCount(), 0u) << "nothing of a failed load stays";
}

TEST_F(HostileFilesTest, AssetValuesOfTheWrongKindOrRangeAreNamed) {
    // Here a Content's name is the file name, and its ending picks the loader. Sounds have their
    // own limit of 64 MiB, 67108864 bytes, larger than the one for JSON. The device and pipe cases
    // are repeated for .wav because the common list is not run on sounds.
    const std::pair<Content, const char*> cases[] = {
        {{"x.material.json", R"({"name": 5})"}, "\"name\" must be a string, got 5"},
        {{"x.material.json", R"({"floats": {"_FillAmount": 1e39}})"},
         "float \"_FillAmount\" must be a number within range"},
        {{"x.material.json", R"({"colors": {"_BaseColor": [1, "0", 0, 1]}})"},
         "colour \"_BaseColor\" must be a number"},
        {{"x.clip.json", R"({"kind": 5})"}, "\"kind\" must be a string, got 5"},
        {{"x.clip.json", R"({"length": 1e39})"}, "\"length\" must be a number within range"},
        {{"x.clip.json", R"({"frequency": "high"})"}, "\"frequency\" must be a number"},
        {{"x.timeline.json", R"({"duration": "long"})"}, "field \"duration\": expected a number, got \"long\""},
        {{"x.timeline.json", R"({"duration": 1e39})"}, "field \"duration\": number out of range"},
        {{"x.controller.json",
          R"({"parameters": [{"name": "n", "type": "int", "default": 4294967296}], "states": []})"},
         "parameter \"n\": field \"default\": number out of range: 4294967296"},
        {{"x.controller.json",
          R"({"parameters": [{"name": "n", "type": "int", "default": 18446744073709551615}], "states": []})"},
         "field \"default\": number out of range"},
        {{"x.controller.json", R"({"parameters": [{"name": "n", "type": "int", "default": 1e20}], "states": []})"},
         "field \"default\": expected a whole number, got 1e+20"},
        {{"x.controller.json", R"({"parameters": [{"name": 3, "type": "int"}], "states": []})"},
         "parameter 0: field \"name\": expected a string, got 3"},
        {{"x.wav", "", nullptr, json_limits::kMaxSoundBytes + 1}, "more than the limit of 67108864 bytes"},
        {{"x.wav", "", "/dev/zero"}, "it is a device"},
        {{"x.wav", "", "fifo"}, "it is a pipe"},
    };
    for (const auto& [content, expected] : cases) {
        SCOPED_TRACE(content.bytes);
        // Several cases share a file name, so what was loaded under it before must be dropped. The
        // registered loaders survive this call: they are not registered again, yet the next load
        // still finds them.
        AssetDatabase::Clear();
        Put(content.name, content);
        const std::string error = LoadAsset(content.name);
        EXPECT_NE(error.find(content.name), std::string::npos) << error;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}

class HostileSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("hw_hostile_settings_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        path = dir / "settings.json";
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    fs::path path;
    // Made anew for each test; the loop over files also clears it, so that the error count belongs
    // to one file.
    LogCapture log;
};

TEST_F(HostileSettingsTest, AnyBadFileIsSetAsideAndTheGameStarts) {
    // A copy that can be changed, since the size of the oversized case is replaced below.
    auto cases = CommonHostileFiles();
    // These parse well as JSON and fail when read as a 32-bit setting: one past the unsigned
    // range, one a float far too large, and one an array.
    cases.push_back({{"out of int32", "{\"CoinsCount\": 4294967296}"}, "outside the 32-bit integer range"});
    cases.push_back({{"float total", "{\"CoinsCount\": 1e20}"}, "outside the 32-bit integer range"});
    cases.push_back({{"wrong type", "{\"CoinsCount\": [1]}"}, "is not an integer (found [1])"});
    for (auto& [content, expected] : cases) {
        SCOPED_TRACE(content.name);
        log.Clear();
        // The same files, with the settings' own limit and wording.
        std::string wanted = expected;
        // The settings limit is 1 MiB, 1048576 bytes, smaller than the general one, so both the
        // expected text and the file size are changed to match.
        if (content.sparseSize) wanted = "more than the limit of 1048576 bytes";
        if (content.sparseSize) content.sparseSize = json_limits::kMaxSettingsBytes + 1;
        if (std::string(content.name) == "empty") wanted = "the file is empty";
        // Swaps the first 14 characters, "not valid JSON", for the store's wording. The line and
        // column that follow are kept and still checked.
        if (wanted.rfind("not valid JSON", 0) == 0) wanted.replace(0, 14, "not JSON");
        fs::remove(path);
        if (content.device && std::string(content.device) == "fifo") {
            ::mkfifo(path.c_str(), 0644);
        } else if (content.device) {
            fs::create_symlink(content.device, path);
        } else if (content.sparseSize) {
            std::ofstream(path, std::ios::binary).close();
            fs::resize_file(path, content.sparseSize);
        } else {
            std::ofstream(path, std::ios::binary) << content.bytes;
        }
        {
            // The block ends this store before the file is read again, so the value checked
            // afterwards has to come from the disk.
            FileSettingsStore store(path);
            EXPECT_EQ(store.GetInt("CoinsCount"), 0);
            // An ASSERT, because the next line reads the first record and needs it to exist.
            ASSERT_EQ(log.Count(LogLevel::Error), 1u);
            const std::string& message = log.records()[0].message;
            EXPECT_NE(message.find(path.string()), std::string::npos) << message;
            EXPECT_NE(message.find(wanted), std::string::npos) << message;
            EXPECT_NE(message.find("moved it to"), std::string::npos) << message;
            EXPECT_LT(message.size(), 600u);
            // symlink_status looks at the link itself. Following it would test the device, which
            // still exists after the link has been moved.
            EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
            // The store must remain usable: a new value goes to a new file at the old path.
            store.SetInt("CoinsCount", 3);
            EXPECT_TRUE(store.Flush());
        }
        EXPECT_EQ(FileSettingsStore(path).GetInt("CoinsCount"), 3);
        fs::remove(path);
        // Clears the set-aside file too, so the next case begins with neither name taken.
        fs::remove(path.string() + ".corrupt");
    }
}

TEST_F(HostileSettingsTest, OneBadValueDoesNotCostTheCoinTotal) {
    // The JSON is well-formed and one value of three is out of range, so the store can keep the
    // other two.
    std::ofstream(path) << R"({"CoinsCount": 500, "Volume": 1e20, "Level": 3})";
    {
        FileSettingsStore store(path);
        EXPECT_EQ(store.GetInt("CoinsCount"), 500);
        EXPECT_EQ(store.GetInt("Level"), 3);
        // The bad value is dropped altogether, not kept as 0 or as the nearest number that fits.
        EXPECT_FALSE(store.HasKey("Volume"));
        ASSERT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains("value of \"Volume\" is outside the 32-bit integer range"));
        EXPECT_TRUE(log.Contains("kept the values that read well (\"CoinsCount\", \"Level\")"));
        EXPECT_TRUE(store.dirty()) << "written afresh, since the file was set aside";
        EXPECT_TRUE(store.Flush());
    }
    // A new store reads the total from the rewritten file, while the set-aside copy stays beside
    // it.
    EXPECT_EQ(FileSettingsStore(path).GetInt("CoinsCount"), 500);
    EXPECT_TRUE(fs::exists(path.string() + ".corrupt"));
}

TEST(JsonLimits, ShownCutsLongValuesShortWithoutPrintingThemWhole) {
    nlohmann::json big = nlohmann::json::array();
    for (int i = 0; i < 100000; ++i) big.push_back(i);
    // 37 characters of the value and three dots make 40, so the cut can fall inside a number: the
    // last 1 is the start of 15.
    EXPECT_EQ(json_limits::Shown(big), "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,1...");
    // Strings are shown as JSON text, with their quotes and escapes.
    EXPECT_EQ(json_limits::Shown(nlohmann::json("a\"b")), "\"a\\\"b\"");
    EXPECT_EQ(json_limits::Shown(nlohmann::json::parse(R"({"k": [true, null]})")), "{\"k\":[true,null]}");
    // The string with its quotes has 102 characters and is cut to the same 40.
    EXPECT_EQ(json_limits::Shown(nlohmann::json(std::string(100, 'x'))).size(), 40u);
}

TEST(JsonLimits, IntegersConvertOnlyWhenTheyFit) {
    using nlohmann::json;
    EXPECT_EQ(json_limits::ToInteger<int>(json(-5)), -5);
    EXPECT_EQ(json_limits::ToInteger<int>(json(2147483647)), 2147483647);
    // One above the largest int, which the line before still accepts.
    EXPECT_FALSE(json_limits::ToInteger<int>(json(2147483648LL)));
    EXPECT_FALSE(json_limits::ToInteger<int>(json(18446744073709551615ULL)));
    // The stored kind counts as well as the value: 3.0 is whole but held as a floating-point
    // number, so it is refused.
    EXPECT_FALSE(json_limits::ToInteger<int>(json(3.0)));
    EXPECT_FALSE(json_limits::ToInteger<unsigned>(json(-1)));
    // The largest unsigned 64-bit value passes unchanged, so the conversion must not go through a
    // signed type or a double on the way.
    EXPECT_EQ(json_limits::ToInteger<unsigned long long>(json(18446744073709551615ULL)), 18446744073709551615ULL);
    // Fits a double but is beyond the float range, so it is refused rather than turned into
    // infinity.
    EXPECT_FALSE(json_limits::ToFloat(json(1e39)));
    EXPECT_FALSE(json_limits::ToFloat(json("1")));
    // A float holds -2.5 exactly, so plain equality works here.
    EXPECT_EQ(json_limits::ToFloat(json(-2.5)), -2.5f);
}

}  // namespace
