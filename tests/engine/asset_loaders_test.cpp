// Asset files: each kind loads by its ending, is cached by path, and a bad file is an error
// that names the path and what is wrong.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/animation/animator_controller.h"
#include "engine/assets/asset_loaders.h"
#include "engine/audio/audio_clip.h"
#include "engine/render/material.h"
#include "engine/scene/asset_database.h"
#include "engine/scene/serialization_context.h"
#include "engine/timeline/timeline_asset.h"

using namespace engine;

namespace {

// Gives each test an empty content folder on disk. AssetDatabase is used through static calls, so
// its root and cache are shared by the whole process and have to be set up again for each test.
class AssetLoadersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's files.
        dir = std::filesystem::temp_directory_path() / ("hw_assets_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        AssetDatabase::SetRoot(dir);
        // The cache is keyed by path, so an entry left from before would be returned in place of
        // this test's file of the same name.
        AssetDatabase::Clear();
        // Runs once for each test in the same process, so registering the loaders again has to
        // work.
        RegisterStandardAssetLoaders();
    }
    void TearDown() override {
        AssetDatabase::Clear();
        std::filesystem::remove_all(dir);
    }
    // Binary mode keeps the bytes as they are, and the string is written at its full length, zero
    // bytes included, as the WAV data needs. The temporary stream closes at the end of the
    // statement, so the file is complete before it is loaded.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    // Returns an empty string if the load succeeds, which makes the caller's search for the path
    // fail.
    std::string ErrorOf(const std::string& path) {
        try {
            AssetDatabase::Load(path);
        } catch (const LoadError& e) {
            return e.what();
        }
        return "";
    }
    std::filesystem::path dir;
};

// Appends the low byte first, as WAV files require: 8000 is 0x1F40 and becomes 40 1F 00 00.
void PutU32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU16(std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

}  // namespace

TEST_F(AssetLoadersTest, EachKindLoadsAndIsCachedByPath) {
    Write("hair.material.json",
          R"({"shader": "Hair", "floats": {"_FillAmount": 2}, "colors": {"_BaseColor": [1, 0, 0, 1]}})");
    Write("swing.clip.json", R"({"kind": "noise", "length": 0.25})");
    // The signal sits exactly at the duration, which still counts as inside the timeline.
    Write("end.timeline.json", R"({"duration": 2, "signals": [{"time": 2, "method": "FinishEndScene"}]})");
    // Only "states" is given, so the name, parameters, clips, transitions and default state may
    // all be left out.
    Write("player.controller.json", R"({"states": [{"name": "Idle_Anim"}]})");

    auto material = std::dynamic_pointer_cast<Material>(AssetDatabase::Load("hair.material.json"));
    ASSERT_TRUE(material);
    EXPECT_EQ(material->shader(), "Hair");
    EXPECT_FLOAT_EQ(material->GetFloat("_FillAmount"), 2.0f);
    EXPECT_EQ(material->GetColor("_BaseColor"), (Color{1, 0, 0, 1}));
    // Compares pointers: the second load has to return the same object, not an equal one.
    EXPECT_EQ(AssetDatabase::Load("hair.material.json"), material);
    EXPECT_EQ(material->assetPath(), "hair.material.json");

    auto clip = std::dynamic_pointer_cast<AudioClip>(AssetDatabase::Load("swing.clip.json"));
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 0.25f, 1e-3f);
    EXPECT_TRUE(std::dynamic_pointer_cast<TimelineAsset>(AssetDatabase::Load("end.timeline.json")));
    EXPECT_TRUE(std::dynamic_pointer_cast<AnimatorController>(AssetDatabase::Load("player.controller.json")));
}

TEST_F(AssetLoadersTest, ReadsSixteenBitStereoWaveMixedToMono) {
    std::string wav = "RIFF";
    // Counts the bytes after this field: 4 for "WAVE", 24 for the format chunk and 8 for the data
    // chunk's header make 36, plus 8 bytes of samples.
    PutU32(wav, 36 + 8);
    wav += "WAVEfmt ";
    PutU32(wav, 16);
    PutU16(wav, 1);
    PutU16(wav, 2);
    PutU32(wav, 8000);
    // Bytes per second: 8000 frames of 4 bytes, which is two channels of 2 bytes each.
    PutU32(wav, 8000 * 4);
    PutU16(wav, 4);
    PutU16(wav, 16);
    wav += "data";
    PutU32(wav, 8);
    // Left and right alternate, so these are two frames. Divided by 32768 and averaged, (0.5 + 0)
    // / 2 gives 0.25 and (-1 - 1) / 2 gives -1. The cast keeps the bit pattern of negative values.
    for (std::int16_t v : {16384, 0, -32768, -32768}) PutU16(wav, static_cast<std::uint16_t>(v));
    Write("hit.wav", wav);
    auto clip = std::dynamic_pointer_cast<AudioClip>(AssetDatabase::Load("hit.wav"));
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->sampleCount(), 2u);
    EXPECT_FLOAT_EQ(clip->samples()[0], 0.25f);
    EXPECT_FLOAT_EQ(clip->samples()[1], -1.0f);
}

TEST_F(AssetLoadersTest, BadFilesNameThePathAndTheProblem) {
    Write("broken.material.json", "{not json");
    Write("odd.material.json", R"({"colors": {"_BaseColor": [1, 0]}})");
    // The dots fill the four bytes of the size field, and the file ends right after the header,
    // before any chunk.
    Write("short.wav", "RIFF....WAVE");
    Write("long.clip.json", R"({"length": -1})");
    // The last four files are never written. The expected messages therefore show that the ending
    // and the path rules are checked before the file is opened; only "missing.material.json" gets
    // as far as opening.
    const std::pair<const char*, const char*> cases[] = {
        {"broken.material.json", "not valid JSON"},
        {"odd.material.json", "colour \"_BaseColor\" must be an array of four numbers"},
        {"short.wav", "no \"fmt \" chunk"},
        {"long.clip.json", "\"length\" must be above 0"},
        {"missing.material.json", "cannot be opened"},
        {"sound.mp3", "no loader for this kind of file"},
        {"/etc/passwd.wav", "must be relative to the content folder"},
        {"../x.wav", "may not leave the content folder"},
    };
    for (const auto& [path, expected] : cases) {
        const std::string error = ErrorOf(path);
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}
