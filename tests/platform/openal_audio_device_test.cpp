// The OpenAL device, heard through OpenAL Soft's loopback device: what a voice plays is mixed
// into memory, so the tests measure what would come out of the speakers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "platform/audio/openal_audio_device.h"

using platform::OpenAlAudioDevice;

namespace {

constexpr int kRate = 44100;

class OpenAlAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        device = OpenAlAudioDevice::OpenLoopback(kRate, error);
        if (!device) GTEST_SKIP() << error;
        voice = device->CreateVoice("SFX");
    }
    // Left channel of the next p_seconds of output.
    std::vector<float> Render(double p_seconds) {
        std::vector<float> stereo;
        device->RenderSamples(static_cast<int>(p_seconds * kRate), stereo);
        std::vector<float> left(stereo.size() / 2);
        for (std::size_t i = 0; i < left.size(); ++i) left[i] = stereo[2 * i];
        return left;
    }
    static double Rms(const std::vector<float>& p_s, std::size_t p_from = 0, std::size_t p_to = ~std::size_t{0}) {
        p_to = std::min(p_to, p_s.size());
        double sum = 0;
        for (std::size_t i = p_from; i < p_to; ++i) sum += p_s[i] * p_s[i];
        return p_to > p_from ? std::sqrt(sum / static_cast<double>(p_to - p_from)) : 0.0;
    }
    // Seconds from the first to the last sample above the noise floor.
    static double AudibleSeconds(const std::vector<float>& p_s) {
        std::size_t first = p_s.size(), last = 0;
        for (std::size_t i = 0; i < p_s.size(); ++i)
            if (std::abs(p_s[i]) > 1e-3f) {
                first = std::min(first, i);
                last = i;
            }
        return first < p_s.size() ? static_cast<double>(last - first + 1) / kRate : 0.0;
    }

    std::unique_ptr<OpenAlAudioDevice> device;
    engine::VoiceId voice = 0;
    std::shared_ptr<engine::AudioClip> tone = engine::AudioClip::MakeTone("tone", 0.25f, 440.0f, 0.5f);
};

}  // namespace

TEST_F(OpenAlAudioDeviceTest, AClipRendersSoundForItsLengthThenSilence) {
    EXPECT_LT(Rms(Render(0.05)), 1e-6) << "silent before anything plays";
    device->Play(voice, *tone, 1.0f, 1.0f, false);
    EXPECT_TRUE(device->IsVoiceSounding(voice));
    const auto out = Render(0.5);
    EXPECT_GT(Rms(out), 0.05);
    EXPECT_NEAR(AudibleSeconds(out), 0.25, 0.01);
    EXPECT_FALSE(device->IsVoiceSounding(voice));
}

TEST_F(OpenAlAudioDeviceTest, PitchAndVolumeChangeWhatIsRendered) {
    device->Play(voice, *tone, 1.0f, 1.0f, false);
    const auto normal = Render(0.5);
    device->Play(voice, *tone, 1.0f, 2.0f, false);
    const auto fast = Render(0.5);
    device->Play(voice, *tone, 0.5f, 1.0f, false);
    const auto quiet = Render(0.5);

    EXPECT_NEAR(AudibleSeconds(fast), 0.125, 0.01);
    EXPECT_NEAR(Rms(quiet) / Rms(normal), 0.5, 0.03);

    // Changes reach a clip that is already playing.
    const auto loop = engine::AudioClip::MakeTone("loop", 1.0f, 440.0f, 0.5f);
    device->Play(voice, *loop, 1.0f, 1.0f, true);
    const double before = Rms(Render(0.2), 2000);
    device->SetVolume(voice, 0.25f);
    const double after = Rms(Render(0.2), 2000);
    EXPECT_NEAR(after / before, 0.25, 0.03);
}

TEST_F(OpenAlAudioDeviceTest, OneShotsOverlapThePlayingClipAndEachOther) {
    const auto loop = engine::AudioClip::MakeTone("music", 2.0f, 220.0f, 0.3f);
    const auto chime = engine::AudioClip::MakeTone("chime", 0.1f, 1320.0f, 0.3f);
    device->Play(voice, *loop, 1.0f, 1.0f, true);
    const double alone = Rms(Render(0.1), 500);

    device->PlayOneShot(voice, *chime, 1.0f, 1.0f);
    const double withOne = Rms(Render(0.09), 500);
    device->PlayOneShot(voice, *chime, 1.0f, 1.0f);
    device->PlayOneShot(voice, *chime, 1.0f, 1.0f);
    const double withTwo = Rms(Render(0.09), 500);
    // Unrelated tones add in power; two identical chimes in step add in amplitude.
    EXPECT_NEAR(withOne, std::sqrt(alone * alone * 2), alone * 0.1);
    EXPECT_NEAR(withTwo, std::sqrt(alone * alone + 4 * alone * alone), alone * 0.15);

    Render(0.05);  // the chimes end; the clip plays on
    EXPECT_NEAR(Rms(Render(0.1), 500), alone, alone * 0.05);
    EXPECT_TRUE(device->IsVoiceSounding(voice));
}

TEST_F(OpenAlAudioDeviceTest, StopSilencesTheClipAndItsOneShotsAndPauseHoldsThem) {
    const auto loop = engine::AudioClip::MakeTone("music", 2.0f, 220.0f, 0.3f);
    device->Play(voice, *loop, 1.0f, 1.0f, true);
    device->PlayOneShot(voice, *tone, 1.0f, 1.0f);
    Render(0.05);

    device->SetPaused(true);
    EXPECT_LT(Rms(Render(0.1), 500), 1e-4);
    device->PlayOneShot(voice, *tone, 1.0f, 1.0f);  // held until the game goes on
    EXPECT_LT(Rms(Render(0.1), 500), 1e-4);
    device->SetPaused(false);
    EXPECT_GT(Rms(Render(0.1)), 0.05);

    device->Stop(voice);
    Render(0.02);
    EXPECT_LT(Rms(Render(0.1)), 1e-4);
    EXPECT_FALSE(device->IsVoiceSounding(voice));
}

TEST_F(OpenAlAudioDeviceTest, ClipsWithoutSamplesAndDestroyedVoicesAreQuiet) {
    const auto lengthOnly = std::make_shared<engine::AudioClip>("Music", 30.0f);
    device->Play(voice, *lengthOnly, 1.0f, 1.0f, true);
    EXPECT_LT(Rms(Render(0.1)), 1e-6);
    device->Play(voice, *tone, 1.0f, 1.0f, false);
    device->DestroyVoice(voice);
    Render(0.02);
    EXPECT_LT(Rms(Render(0.1)), 1e-4);
}

// A pause holds only what was sounding: a clip or one-shot that had ended stays ended when the
// game goes on.
TEST_F(OpenAlAudioDeviceTest, GoingOnAfterAPauseRestartsNothingThatHadEnded) {
    device->Play(voice, *tone, 1.0f, 1.0f, false);
    device->PlayOneShot(voice, *tone, 1.0f, 1.0f);
    Render(0.4);  // both end (0.25 s)
    ASSERT_FALSE(device->IsVoiceSounding(voice));
    device->SetPaused(true);
    device->SetPaused(false);
    EXPECT_LT(Rms(Render(0.2)), 1e-4);
    EXPECT_FALSE(device->IsVoiceSounding(voice));
}

// With every pooled source taken, a new one-shot cuts the one that has played longest.
TEST_F(OpenAlAudioDeviceTest, AOneShotPastThePoolCutsTheOldest) {
    const auto longClip = engine::AudioClip::MakeTone("long", 2.0f, 330.0f, 0.1f);
    const engine::VoiceId others = device->CreateVoice("Others");
    device->PlayOneShot(voice, *longClip, 1.0f, 1.0f);  // the oldest
    for (int i = 1; i < OpenAlAudioDevice::kMaxOneShots; ++i) device->PlayOneShot(others, *longClip, 1.0f, 1.0f);
    Render(0.01);
    ASSERT_TRUE(device->IsVoiceSounding(voice));
    device->PlayOneShot(others, *longClip, 1.0f, 1.0f);
    Render(0.01);
    EXPECT_FALSE(device->IsVoiceSounding(voice)) << "the newest was cut instead of the oldest";
    EXPECT_TRUE(device->IsVoiceSounding(others));
}
