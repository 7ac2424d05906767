// The game's own sound files: every effect has three variants that load, sound, stay short and
// do not clip; the music, composed at load, loops without a jump at the seam, and the level's
// track plays through a whole run without a section coming round again; the cues end quietly.
#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/asset_loaders.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/wav_reader.h"
#include "engine/scene/asset_database.h"

namespace {

const std::string kSounds = std::string(HAIRWHIP_SOURCE_DIR) + "/content/sounds/";

float Peak(const engine::AudioClip& p_clip) {
    float peak = 0;
    for (float v : p_clip.samples()) peak = std::max(peak, std::abs(v));
    return peak;
}

}  // namespace

TEST(GameSounds, EveryKindHasThreeShortAudibleVariantsThatDoNotClip) {
    for (const char* kind : {"swing", "hit", "hair_cut", "break", "coin_drop", "coin_pickup", "hair_pickup",
                             "hat_pickup", "end_scene_whip", "men_fall"}) {
        for (int v = 1; v <= 3; ++v) {
            const std::string file = kSounds + kind + "_" + std::to_string(v) + ".wav";
            SCOPED_TRACE(file);
            const auto clip = engine::ReadWavFile(file);
            EXPECT_GT(clip->length(), 0.1f);
            EXPECT_LT(clip->length(), 1.0f);
            EXPECT_GT(Peak(*clip), 0.3f);
            EXPECT_LT(Peak(*clip), 0.95f);
            // Starts and ends quietly: no click when it begins or is cut off at its end.
            EXPECT_LT(std::abs(clip->samples().front()), 0.01f);
            EXPECT_LT(std::abs(clip->samples().back()), 0.01f);
        }
    }
}

class GameMusic : public ::testing::Test {
protected:
    void SetUp() override {
        engine::AssetDatabase::SetRoot(std::filesystem::path(HAIRWHIP_SOURCE_DIR) / "content");
        engine::AssetDatabase::Clear();
        engine::RegisterStandardAssetLoaders();
    }
    void TearDown() override { engine::AssetDatabase::Clear(); }
    static std::shared_ptr<engine::AudioClip> Load(const std::string& p_name) {
        return std::dynamic_pointer_cast<engine::AudioClip>(
            engine::AssetDatabase::Load("sounds/" + p_name + ".music.json"));
    }
};

static float RmsOf(std::span<const float> p_s) {
    double sum = 0;
    for (float v : p_s) sum += static_cast<double>(v) * v;
    return p_s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(p_s.size())));
}

TEST_F(GameMusic, TheTracksLoopWithoutAJumpAtTheSeamAndDoNotClip) {
    for (const char* name : {"level_music", "start_music"}) {
        SCOPED_TRACE(name);
        const auto music = Load(name);
        ASSERT_TRUE(music);
        EXPECT_GE(music->length(), 15.0f);
        EXPECT_GT(Peak(*music), 0.2f);
        EXPECT_LT(Peak(*music), 0.95f);
        const auto s = music->samples();
        // The step from the last sample back to the first is no bigger than steps inside the track.
        float largestStep = 0;
        for (std::size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s.front() - s.back()), largestStep * 0.5f);
        // No stretch of near silence between the notes: a tenth of the track's loudness at least
        // every quarter of a second.
        const std::size_t window = static_cast<std::size_t>(music->frequency()) / 20;
        const float floor = 0.1f * RmsOf(s);
        int quiet = 0, longest = 0;
        for (std::size_t at = 0; at + window <= s.size(); at += window) {
            quiet = RmsOf(s.subspan(at, window)) < floor ? quiet + 1 : 0;
            longest = std::max(longest, quiet);
        }
        EXPECT_LE(longest, 5) << "windows of 50 ms";
    }
}

TEST_F(GameMusic, TheLevelTrackOutlastsARunWithNoSectionHeardTwiceWithinIt) {
    const auto music = Load("level_music");
    ASSERT_TRUE(music);
    // A run from the start to the result takes about 90 s.
    EXPECT_GE(music->length(), 100.0f);
    const auto s = music->samples();
    const std::size_t section = 8 * static_cast<std::size_t>(music->frequency());  // four bars at 120
    const std::size_t run = 96 * static_cast<std::size_t>(music->frequency());
    for (std::size_t a = 0; a + section <= run; a += section)
        for (std::size_t b = a + section; b + section <= run; b += section) {
            std::vector<float> difference(section);
            for (std::size_t i = 0; i < section; ++i) difference[i] = s[a + i] - s[b + i];
            EXPECT_GT(RmsOf(difference), 0.3f * RmsOf(s.subspan(a, section)))
                << "the sections at " << a / section * 8 << " s and " << b / section * 8 << " s sound alike";
        }
}

TEST_F(GameMusic, TheCuesAreShortAudibleAndDieAway) {
    for (const char* name : {"finish_line", "victory", "defeat"}) {
        SCOPED_TRACE(name);
        const auto cue = Load(name);
        ASSERT_TRUE(cue);
        EXPECT_GT(cue->length(), 1.0f);
        EXPECT_LT(cue->length(), 5.0f);
        EXPECT_GT(Peak(*cue), 0.3f);
        EXPECT_LT(Peak(*cue), 0.95f);
        EXPECT_LT(std::abs(cue->samples().front()), 0.01f);
        EXPECT_LT(std::abs(cue->samples().back()), 0.01f);
    }
}
