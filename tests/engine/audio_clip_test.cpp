// Audio clips: generated content and bad input.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/services/log.h"
#include "engine/services/random.h"

using namespace engine;

// Builds clips from a tone, from seeded noise and from bad numbers, then reads back their samples,
// length and rate. The noise case also watches the shared game random, and the bad-number case
// watches the captured log.
TEST(AudioClip, GeneratedToneHasItsLengthAndStartsAndEndsSilent) {
    auto tone = AudioClip::MakeTone("Beep", 0.5f, 440.0f, 0.8f, 8000);
    EXPECT_EQ(tone->name(), "Beep");
    // Length times rate: 0.5 s at 8000 samples a second gives 4000.
    EXPECT_EQ(tone->sampleCount(), 4000);
    EXPECT_FLOAT_EQ(tone->length(), 0.5f);
    EXPECT_EQ(tone->frequency(), 8000);
    float peak = 0.0f;
    for (float s : tone->samples()) peak = std::fmax(peak, std::fabs(s));
    EXPECT_NEAR(peak, 0.8f, 0.01f);
    EXPECT_EQ(tone->samples().front(), 0.0f);
    EXPECT_EQ(tone->samples().back(), 0.0f);
}

TEST(AudioClip, NoiseBurstIsSeededAndLeavesTheGameRandomAlone) {
    Random::InitState(7);
    const RandomState before = Random::GetState();
    auto a = AudioClip::MakeNoiseBurst("Hit", 0.1f, 3);
    auto b = AudioClip::MakeNoiseBurst("Hit", 0.1f, 3);
    auto c = AudioClip::MakeNoiseBurst("Hit", 0.1f, 4);
    EXPECT_EQ(Random::GetState(), before);
    // std::equal reads as many samples of b as a has, so unequal counts must stop the test here.
    ASSERT_EQ(a->sampleCount(), b->sampleCount());
    EXPECT_TRUE(std::equal(a->samples().begin(), a->samples().end(), b->samples().begin()));
    EXPECT_FALSE(std::equal(a->samples().begin(), a->samples().end(), c->samples().begin()));
    for (float s : a->samples()) EXPECT_LE(std::fabs(s), 0.5f);
}

TEST(AudioClip, ABadLengthOrRateIsReportedWithTheClipName) {
    LogCapture log;
    AudioClip negative("Broken", -2.0f);
    AudioClip nan("Broken", std::nanf(""), 0);
    EXPECT_EQ(negative.length(), 0.0f);
    EXPECT_EQ(nan.length(), 0.0f);
    EXPECT_EQ(nan.frequency(), AudioClip::kDefaultSampleRate);
    // Three bad values, one error for each: the length -2, the NaN length and the rate 0.
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);
    EXPECT_TRUE(log.Contains("\"Broken\""));
    EXPECT_FALSE(negative.hasSamples());
}
