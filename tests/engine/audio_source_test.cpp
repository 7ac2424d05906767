// Audio sources on the recording null device: play, stop, overlapping one-shots, pitch, volume,
// timing from game time, looping, refusals and the trace.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_device.h"
#include "engine/scene/world.h"
#include "engine/services/log.h"
#include "engine/services/trace.h"

using namespace engine;

namespace {

// Drives audio sources against a device that records calls, so the tests can compare what was
// sent, in which order and with which values. Time passes only through World::Step, which lets a
// clip's end be worked out from step counts. The fixture makes its device current before a source
// exists, and the tests read a source's own state beside the device's list. Both must agree: a
// refused play, for example, leaves the list as it was.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before MakeSource, because a new source asks the current device for its voice.
        AudioDevice::SetCurrent(&device);
        world.CreateScene("S");
    }
    // Runs before the members are destroyed, so the current device does not point at this one once
    // it has gone.
    void TearDown() override { AudioDevice::SetCurrent(nullptr); }

    // A source on an inactive object, so that fields are set before it wakes up.
    AudioSource& MakeSource(const std::string& name, float clipSeconds, bool playOnAwake = false) {
        SceneObject& o = world.CreateObject(name);
        o.SetActive(false);
        auto* s = o.AddComponent<AudioSource>();
        s->clip = std::make_shared<AudioClip>(name + "Clip", clipSeconds);
        s->playOnAwake = playOnAwake;
        // With playOnAwake set, this activation starts the clip, so the clip has to be in place by
        // now.
        o.SetActive(true);
        return *s;
    }

    // Reduces the record to the kind of each call, in order, so one comparison catches missing,
    // extra and swapped calls.
    std::vector<std::string> Kinds() const {
        std::vector<std::string> out;
        for (const AudioCall& c : device.calls()) out.push_back(c.kind);
        return out;
    }

    NullAudioDevice device;  // declared first: outlives the world and its voices
    World world;
};

}  // namespace

TEST_F(AudioSourceTest, PlayOnAwakePlaysOnEveryActivation) {
    AudioSource& music = MakeSource("Music", 30.0f, true);
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"create", "play"}));
    EXPECT_EQ(device.calls()[1].source, "Music");
    EXPECT_EQ(device.calls()[1].clip, "MusicClip");
    EXPECT_TRUE(music.isPlaying());

    music.sceneObject().SetActive(false);
    EXPECT_FALSE(music.isPlaying());
    music.sceneObject().SetActive(true);
    // The second activation plays again without another "create": the voice is kept while the
    // object is inactive.
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"create", "play", "stop", "play"}));
}

TEST_F(AudioSourceTest, PlayRestartsFromTheBeginningAndStopSilences) {
    AudioSource& bgm = MakeSource("BGM", 10.0f);
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"create"}));  // the voice comes with the source
    bgm.Play();
    // 30 steps of 0.1 s put the 10 s clip at 3 s, well before its end.
    for (int i = 0; i < 30; ++i) world.Step(0.1f);
    EXPECT_NEAR(bgm.time(), 3.0f, 1e-3f);
    bgm.Stop();
    EXPECT_FALSE(bgm.isPlaying());
    bgm.Play();
    EXPECT_TRUE(bgm.isPlaying());
    EXPECT_EQ(bgm.time(), 0.0f);
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"create", "play", "stop", "play"}));
    // The device stamps the call with game time, about 3 s, although the source's own position has
    // gone back to 0.
    EXPECT_NEAR(device.calls()[3].time, 3.0, 1e-4);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndLeaveTheMainClipPlaying) {
    AudioSource& sfx = MakeSource("SFX", 5.0f);
    sfx.SetVolume(0.5f);
    sfx.Play();
    auto hit = std::make_shared<AudioClip>("Hit", 0.3f);
    sfx.PlayOneShot(hit);
    sfx.PlayOneShot(hit, 0.5f);
    EXPECT_TRUE(sfx.isPlaying());
    ASSERT_EQ(Kinds(), (std::vector<std::string>{"create", "volume", "play", "oneshot", "oneshot"}));
    EXPECT_EQ(device.calls()[3].clip, "Hit");
    // A one-shot's volume is the source volume times the scale given: 0.5 with no scale, then 0.5
    // * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(device.calls()[3].volume, 0.5f);
    EXPECT_FLOAT_EQ(device.calls()[4].volume, 0.25f);
}

TEST_F(AudioSourceTest, PitchSetForAOneShotIsRestoredByTheCaller) {
    AudioSource& sfx = MakeSource("SFX", 1.0f);
    auto swing = std::make_shared<AudioClip>("Swing", 0.4f);
    sfx.SetPitch(1.3f);
    sfx.PlayOneShot(swing);
    sfx.SetPitch(1.0f);
    // The one-shot sits between the two pitch calls and carries the pitch in force when it was
    // started, so the later reset does not show in its record.
    ASSERT_EQ(Kinds(), (std::vector<std::string>{"create", "pitch", "oneshot", "pitch"}));
    EXPECT_FLOAT_EQ(device.calls()[1].pitch, 1.3f);
    EXPECT_FLOAT_EQ(device.calls()[2].pitch, 1.3f);
    EXPECT_FLOAT_EQ(device.calls()[3].pitch, 1.0f);
    EXPECT_FLOAT_EQ(sfx.pitch(), 1.0f);
}

TEST_F(AudioSourceTest, IsPlayingEndsWhenTheClipHasPassedAtItsPitch) {
    struct Case {
        float pitch;
        float stillPlayingAt;
        float doneAt;
    };
    // A 1 s clip: twice as fast ends at 0.5 s, half as fast at 2 s.
    for (Case c : {Case{1.0f, 0.95f, 1.05f}, Case{2.0f, 0.45f, 0.55f}, Case{0.5f, 1.95f, 2.05f}}) {
        SCOPED_TRACE(c.pitch);
        // A world of its own for each case starts the clock at 0, so the times in the table can be
        // compared with w.time() directly.
        World w;
        w.CreateScene("S");
        auto* s = w.CreateObject("Src").AddComponent<AudioSource>();
        s->clip = std::make_shared<AudioClip>("Clip", 1.0f);
        s->SetPitch(c.pitch);
        s->Play();
        // Steps of 0.01 s add up with small rounding errors; the checks lie 0.05 s either side of
        // the expected end to leave room for them.
        const auto until = [&](float t) {
            while (w.time() < t) w.Step(0.01f);
        };
        until(c.stillPlayingAt);
        EXPECT_TRUE(s->isPlaying());
        until(c.doneAt);
        EXPECT_FALSE(s->isPlaying());
    }
}

TEST_F(AudioSourceTest, PitchChangeWhilePlayingChangesHowFastTheRestGoes) {
    AudioSource& s = MakeSource("Src", 1.0f);
    s.Play();
    for (int i = 0; i < 5; ++i) world.Step(0.1f);  // half the clip at pitch 1
    s.SetPitch(0.5f);                              // the other half takes 1 s
    // Nine steps at half speed add 0.45 s to the 0.5 s already played, so 0.95 s of the clip has
    // gone. Two more bring it to 1.05 s, past the end.
    for (int i = 0; i < 9; ++i) world.Step(0.1f);
    EXPECT_TRUE(s.isPlaying());
    for (int i = 0; i < 2; ++i) world.Step(0.1f);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, LoopingClipPlaysUntilStopped) {
    AudioSource& s = MakeSource("Loop", 0.25f);
    s.loop = true;
    s.Play();
    EXPECT_TRUE(device.calls().back().loop);
    for (int i = 0; i < 10; ++i) world.Step(0.1f);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.0f, 1e-3f);  // four laps
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, RefusesToPlayWhenDisabledOrWithoutAClip) {
    AudioSource& s = MakeSource("Quiet", 1.0f);
    LogCapture log;
    s.PlayOneShot(nullptr);
    s.SetEnabled(false);
    s.Play();
    s.PlayOneShot(s.clip);
    s.SetEnabled(true);
    s.clip = nullptr;
    s.Play();
    // One warning for each refusal: the null one-shot, Play and PlayOneShot while disabled, and
    // Play without a clip.
    EXPECT_EQ(log.Count(LogLevel::Warning), 4u);
    EXPECT_EQ(log.records()[0].context, "Quiet");
    // Refused calls do not reach the device, which has seen nothing since the voice was made.
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"create"}));
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, DeactivatingAQuietSourceSendsNothingAndDestroyReleasesTheVoice) {
    AudioSource& s = MakeSource("Once", 0.2f);
    s.PlayOneShot(s.clip);
    // 0.5 s is past the 0.2 s clip, so the deactivation below has nothing to stop and "stop" must
    // be absent from the list.
    for (int i = 0; i < 5; ++i) world.Step(0.1f);  // the one-shot is over
    s.sceneObject().SetActive(false);
    world.DestroyImmediate(s.sceneObject());
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"create", "oneshot", "destroy"}));
}

TEST_F(AudioSourceTest, DeactivatingDuringAOneShotStopsIt) {
    AudioSource& s = MakeSource("Once", 2.0f);
    s.PlayOneShot(s.clip);
    world.Step(0.1f);
    s.sceneObject().SetActive(false);
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"create", "oneshot", "stop"}));
}

TEST_F(AudioSourceTest, AChangedDeviceGetsItsOwnVoice) {
    AudioSource& s = MakeSource("Src", 1.0f);
    s.Play();
    NullAudioDevice other;
    AudioDevice::SetCurrent(&other);
    s.Play();
    ASSERT_EQ(other.calls().size(), 2u);  // a voice of its own, then the play
    EXPECT_EQ(other.calls()[0].kind, "create");
    EXPECT_EQ(other.calls()[1].kind, "play");
    EXPECT_EQ(device.calls().size(), 2u);  // the old device hears nothing more
    // Put back before other goes out of scope, so the current device is not left pointing at a
    // dead object.
    AudioDevice::SetCurrent(&device);
}

TEST_F(AudioSourceTest, EveryCallGoesToTheTrace) {
    std::vector<nlohmann::json> records;
    // Set before the source is made, so the creation is the first of the three records, followed
    // by the pitch and the one-shot.
    Trace::SetSink([&](const nlohmann::json& r) { records.push_back(r); });
    AudioSource& s = MakeSource("SFX", 1.0f);
    s.SetPitch(1.2f);
    s.PlayOneShot(s.clip, 0.5f);
    // The sink holds a reference to the local list. It is removed before the ASSERT, which could
    // leave the test early.
    Trace::SetSink({});
    ASSERT_EQ(records.size(), 3u);
    for (const auto& r : records) {
        EXPECT_EQ(r["kind"], "sound");
        EXPECT_EQ(r["source"], "SFX");
    }
    EXPECT_EQ(records[2]["op"], "oneshot");
    EXPECT_EQ(records[2]["clip"], "SFXClip");
    EXPECT_FLOAT_EQ(records[2]["volume"].get<float>(), 0.5f);
    EXPECT_FLOAT_EQ(records[2]["pitch"].get<float>(), 1.2f);
}
