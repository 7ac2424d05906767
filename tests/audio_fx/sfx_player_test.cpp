// The sound player: one-shots of a random clip of a kind on a channel, the pitch restored, the
// music restart, the fades with their time-0 and negative-time rules, the pools' labels, loading
// from a scene file, and set-up errors that play nothing.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "audio_fx_fixture.h"
#include "engine/scene/serialization_context.h"

using engine::LogLevel;
using Channel = SFXPlayer::SFXChannel;
using Type = SFXPlayer::SFXType;
using Strings = std::vector<std::string>;

using SFXPlayerTest = AudioFxTest;

// The expected string joins the channel's name and the clip's name with a colon. The test pins
// down the default arguments a caller gets when it names only the kind.
TEST_F(SFXPlayerTest, RandomSoundDefaultsToTheSfxChannelAtPitchOne) {
    SFXPlayer::PlayRandomSFXType(Type::Hit);
    EXPECT_EQ(Calls("oneshot"), (Strings{"SFX:Hit"}));
    ASSERT_FALSE(audio.calls().empty());
    // The pitch is written after the one-shot even when 1 was asked for, so the last recorded call
    // is the reset and not the sound.
    EXPECT_EQ(audio.calls().back().kind, "pitch");
    EXPECT_EQ(channel(Channel::SFX).pitch(), 1.0f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(SFXPlayerTest, RandomSoundPlaysAtItsPitchAndPutsTheChannelBackToOne) {
    SFXPlayer::PlayRandomSFXType(Type::CoinPickup, Channel::Coins, 1.5f);
    // Kind and pitch are kept in call order because the order is the point: 1.5 has to be set
    // before the one-shot, and 1 written after it, or the next sound on the channel would inherit
    // 1.5.
    std::vector<std::pair<std::string, float>> calls;
    for (const engine::AudioCall& c : audio.calls())
        if (c.source == "Coins") calls.emplace_back(c.kind, c.pitch);
    EXPECT_EQ(calls, (std::vector<std::pair<std::string, float>>{{"pitch", 1.5f}, {"oneshot", 1.5f}, {"pitch", 1.0f}}));
    EXPECT_EQ(channel(Channel::Coins).pitch(), 1.0f);
}

TEST_F(SFXPlayerTest, RequestsInOneFrameOnOneChannelOverlap) {
    SFXPlayer::PlayRandomSFXType(Type::CoinDrop, Channel::Coins);
    SFXPlayer::PlaySFXtypeOnChannel(Type::CoinPickup, Channel::Coins);
    // Pool 0 is Swing; this request hands over a clip directly instead of naming a kind.
    SFXPlayer::PlayAudioClipOnChannel(sfx->GameSFXs[0].AuidioClips[0], Channel::Coins);
    EXPECT_EQ(Calls("oneshot"), (Strings{"Coins:CoinDrop", "Coins:CoinPickup", "Coins:Swing"}));
    // One-shots add to what already sounds. A player that restarted the source for each request
    // would leave a stop here and cut the earlier sound off.
    EXPECT_TRUE(Calls("stop").empty());
}

TEST_F(SFXPlayerTest, EveryRequestDrawsItsClipAnew) {
    // Must be a reference: the assignment below then replaces the clips in the player's own pool
    // and not in a copy.
    auto& clips = sfx->GameSFXs[static_cast<std::size_t>(Type::Break)].AuidioClips;
    clips = {std::make_shared<engine::AudioClip>("Break A", 0.2f), std::make_shared<engine::AudioClip>("Break B", 0.2f),
             std::make_shared<engine::AudioClip>("Break C", 0.2f)};
    std::set<std::string> heard;
    // With an even draw over three clips, the chance that 60 draws miss one is about 3 * (2/3)^60,
    // less than one in ten billion. A clip drawn once and kept would leave a single name in the
    // set.
    for (int i = 0; i < 60; ++i) heard.insert(SFXPlayer::GetRandomSFXFromPool(Type::Break)->name());
    EXPECT_EQ(heard, (std::set<std::string>{"Break A", "Break B", "Break C"}));
}

struct SetUpErrorCase {
    const char* name;
    // Damages the fixture's live player before any request is made. The world is passed as well
    // because one case destroys the player's whole object.
    std::function<void(SFXPlayer&, engine::World&)> breakIt;
    const char* message;  // part of the logged error
};

// GoogleTest builds a new fixture object for each parameter, so the damage done by one case does
// not carry over to the next.
class SFXPlayerSetUpError : public AudioFxTest, public ::testing::WithParamInterface<SetUpErrorCase> {};

TEST_P(SFXPlayerSetUpError, IsLoggedAndPlaysNothing) {
    // From here on only static functions are called: in the last case the object that sfx points
    // to has been destroyed.
    GetParam().breakIt(*sfx, world);
    SFXPlayer::PlayRandomSFXType(Type::CoinPickup, Channel::Coins);
    SFXPlayer::PlaySFXtypeOnChannel(Type::CoinPickup, Channel::Coins);
    EXPECT_TRUE(Calls("oneshot").empty());
    // A lower bound, since two requests are made and each may log its own error.
    EXPECT_GE(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(GetParam().message)) << "log lacks: " << GetParam().message;
}

// CoinPickup is kind 5 and Coins is channel 4, so the sizes sit right on the boundary: 5 pools
// leave indices 0 to 4, and 4 channels leave 0 to 3. With the player destroyed, the channel check
// is the one that reports, with a count of 0. The closing lambda turns each name into the test's
// suffix, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    SFXPlayerSetUpError, SFXPlayerSetUpError,
    ::testing::Values(
        SetUpErrorCase{"KindPastThePools", [](SFXPlayer& s, engine::World&) { s.GameSFXs.resize(5); },
                       "no sound pool for CoinPickup (GameSFXs holds 5)"},
        SetUpErrorCase{"EmptyPool", [](SFXPlayer& s, engine::World&) { s.GameSFXs[5].AuidioClips.clear(); },
                       "sound pool for CoinPickup holds no clip"},
        SetUpErrorCase{"ChannelPastTheSources", [](SFXPlayer& s, engine::World&) { s.AudioChannels.resize(4); },
                       "no audio channel Coins (AudioChannels holds 4)"},
        SetUpErrorCase{"ChannelNotSet", [](SFXPlayer& s, engine::World&) { s.AudioChannels[4] = nullptr; },
                       "audio channel Coins is not set"},
        SetUpErrorCase{"NoSoundPlayerInTheScene",
                       [](SFXPlayer& s, engine::World& w) { w.DestroyImmediate(s.sceneObject()); },
                       "no audio channel Coins (AudioChannels holds 0)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SFXPlayerTest, ResetBgmRestartsTheMusicFromItsBeginningOrStartsIt) {
    engine::AudioSource& music = channel(Channel::BGM_default);
    sfx->ResetBGM();  // stopped: starts it
    EXPECT_TRUE(music.isPlaying());
    // The music has to move on first; otherwise time 0 further down would not prove a rewind.
    Step(30);
    EXPECT_GT(music.time(), 0.4f);
    // Drops the calls of the first start, so the lists below hold only what the second ResetBGM
    // did.
    audio.Clear();
    sfx->ResetBGM();
    EXPECT_EQ(Calls("stop"), (Strings{"BGM_default:"}));
    EXPECT_EQ(Calls("play"), (Strings{"BGM_default:BGM_default loop"}));
    EXPECT_EQ(music.time(), 0.0f);
    EXPECT_TRUE(music.isPlaying());
}

TEST_F(SFXPlayerTest, FadeRunsFrameByFrameToItsTargetAndStopsTheSource) {
    engine::AudioSource& ambient = channel(Channel::Ambient);
    ambient.Play();
    ambient.SetVolume(0.0f);
    // StartRoutine runs the routine up to its first wait before it returns, which is why the
    // volume has already moved by one frame's share of the 0.11 seconds.
    sfx->StartRoutine(sfx->FadeChannel(&ambient, 0.0f, 1.0f, 0.11f));
    EXPECT_NEAR(ambient.volume(), kDt / 0.11f, 1e-5f);  // the first step runs at once
    std::vector<float> volumes{ambient.volume()};
    for (int i = 0; i < 10; ++i) {
        Step();
        volumes.push_back(ambient.volume());
    }
    // Equal neighbours are allowed because the volume stays flat once the target is reached.
    for (std::size_t i = 1; i < volumes.size(); ++i) EXPECT_GE(volumes[i], volumes[i - 1]);
    EXPECT_FALSE(ambient.isPlaying());  // an upward fade stops the source too
    // Compared exactly: the fade has to land on the target itself, without rounding left over from
    // the steps.
    EXPECT_EQ(ambient.volume(), 1.0f);
}

TEST_F(SFXPlayerTest, FadeOfTimeZeroSetsTheTargetThenStopsOneFrameLater) {
    engine::AudioSource& ambient = channel(Channel::Ambient);
    ambient.Play();
    // Time 0 still waits one frame between setting the volume and stopping the source, so the
    // state is checked on both sides of the Step.
    sfx->StartRoutine(sfx->FadeChannel(&ambient, 1.0f, 0.25f, 0.0f));
    EXPECT_EQ(ambient.volume(), 0.25f);
    EXPECT_TRUE(ambient.isPlaying());
    Step();
    EXPECT_EQ(ambient.volume(), 0.25f);
    EXPECT_FALSE(ambient.isPlaying());
}

TEST_F(SFXPlayerTest, FadeOfNegativeTimeSetsTheTargetAndStopsAtOnce) {
    engine::AudioSource& ambient = channel(Channel::Ambient);
    ambient.Play();
    // No Step follows: with a negative time the whole fade, stop included, is over when
    // StartRoutine returns.
    sfx->StartRoutine(sfx->FadeChannel(&ambient, 1.0f, 0.5f, -1.0f));
    EXPECT_EQ(ambient.volume(), 0.5f);
    EXPECT_FALSE(ambient.isPlaying());
}

TEST_F(SFXPlayerTest, BlendHandsTheMusicOverToTheOtherChannel) {
    engine::AudioSource& from = channel(Channel::BGM_default);
    engine::AudioSource& to = channel(Channel::Ambient);
    from.Play();
    from.SetVolume(0.3f);  // not where the blend starts: it starts from the target volume
    to.Play();
    sfx->StartRoutine(sfx->BlendChannels(&from, &to, 0.8f, 0.2f));
    // After the first frame a share kDt / 0.2 of the blend is done. One channel has lost that
    // share of 0.8 and the other has gained it, so the two volumes add up to 0.8. Starting from
    // 0.3 would fail here.
    EXPECT_NEAR(from.volume(), 0.8f * (1.0f - kDt / 0.2f), 1e-5f);
    EXPECT_NEAR(to.volume(), 0.8f * kDt / 0.2f, 1e-5f);
    // While the blend runs neither channel counts as the current music; the new one is set when it
    // ends.
    EXPECT_EQ(sfx->currentBGM(), nullptr);
    Step(15);
    EXPECT_FALSE(from.isPlaying());
    EXPECT_EQ(from.volume(), 0.0f);
    EXPECT_TRUE(to.isPlaying());
    EXPECT_NEAR(to.volume(), 0.8f, 1e-6f);
    EXPECT_EQ(sfx->currentBGM(), &to);
}

TEST_F(SFXPlayerTest, NamingLabelsPoolsByKindThenByIndex) {
    // One pool more than the 13 named kinds, so the last pool, index 13, has no kind and is
    // labelled with its number. The old label on pool 2 shows that existing names are overwritten.
    sfx->GameSFXs.resize(14);
    sfx->GameSFXs[2].TypeName = "old label";
    sfx->NameSoundPools();
    Strings names;
    for (const auto& pool : sfx->GameSFXs) names.push_back(pool.TypeName);
    EXPECT_EQ(names, (Strings{"Swing", "Hit", "HairCut", "Break", "CoinDrop", "CoinPickup", "HairPickup", "HatPickup",
                              "FinishLine", "EndSceneWhip", "MenFall", "Victory", "Defeat", "13"}));
}

namespace {
// Hands out clips by path, as the asset database does for a scene file.
class ClipLoader : public engine::LoadContext {
public:
    // Sound pools refer to clips only, so a request for a scene object means the load took a wrong
    // path.
    engine::Object* ResolveReference(const nlohmann::json& p_value) override {
        Fail("no references here: " + p_value.dump());
    }
    // The path becomes the clip's name, which lets the test see which entry of the scene file
    // ended up where. No sound file is read.
    std::shared_ptr<engine::Asset> LoadAsset(const std::string& p_path) override {
        return std::make_shared<engine::AudioClip>(p_path, 0.5f);
    }
};
}  // namespace

TEST_F(SFXPlayerTest, PoolsLoadFromTheirSceneFileForm) {
    const nlohmann::json pools = nlohmann::json::parse(R"([
        {"TypeName": "Swing", "AuidioClips": ["sounds/swing_a.wav"]},
        {"TypeName": "Hit", "AuidioClips": ["sounds/hit_a.wav", "sounds/hit_b.wav"]}
    ])");
    ClipLoader loader;
    const engine::FieldInfo* field = nullptr;
    // The field is looked up by name and loaded through its own accessor, so the test covers the
    // reflected name as well as the conversion from JSON.
    for (const engine::FieldInfo& f : SFXPlayer::StaticType().fields)
        if (f.name == "GameSFXs") field = &f;
    ASSERT_NE(field, nullptr);
    field->access->Load(sfx, pools, loader);

    // Two and no more: loading replaces the fixture's pools instead of adding to them.
    ASSERT_EQ(sfx->GameSFXs.size(), 2u);
    EXPECT_EQ(sfx->GameSFXs[1].TypeName, "Hit");
    ASSERT_EQ(sfx->GameSFXs[1].AuidioClips.size(), 2u);
    EXPECT_EQ(sfx->GameSFXs[1].AuidioClips[1]->name(), "sounds/hit_b.wav");
    // Swing is kind 0 and so reads the first loaded pool; its single clip makes the draw
    // predictable.
    SFXPlayer::PlayRandomSFXType(Type::Swing);
    EXPECT_EQ(Calls("oneshot"), (Strings{"SFX:sounds/swing_a.wav"}));
}
