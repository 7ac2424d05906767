// The game's own sound files: every kind the sound player plays has three variants that load,
// sound, stay short and do not clip; the music loops without a jump at the seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/wav_reader.h"

namespace {

const std::string kSounds = std::string(HAIRWHIP_SOURCE_DIR) + "/content/sounds/";

float Peak(const engine::AudioClip& p_clip) {
    float peak = 0;
    for (float v : p_clip.samples()) peak = std::max(peak, std::abs(v));
    return peak;
}

}  // namespace

TEST(GameSounds, EveryKindHasThreeShortAudibleVariantsThatDoNotClip) {
    for (const char* kind : {"swing", "hit", "hair_cut", "break", "coin_drop", "coin_pickup"}) {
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

TEST(GameSounds, MusicLoopsWithoutAJumpAtTheSeam) {
    const auto music = engine::ReadWavFile(kSounds + "music.wav");
    EXPECT_GE(music->length(), 4.0f);
    EXPECT_GT(Peak(*music), 0.2f);
    EXPECT_LT(Peak(*music), 0.95f);
    const auto s = music->samples();
    // The step from the last sample back to the first is no bigger than steps inside the track.
    float largestStep = 0;
    for (std::size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), largestStep * 0.5f);
}
