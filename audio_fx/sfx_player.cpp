/*
 * Answers a sound request with two lookups: the source by SFXChannel value and a random clip by
 * SFXType value, each range-checked and giving null after a logged error. The static operations
 * fetch the singleton first and do nothing more without it, so callers need no check of their own.
 * Apart from these one-shots, two coroutines move source volumes a step each frame, and the
 * cross-fade finally records which source now carries the music.
 */
#include "audio_fx/sfx_player.h"

#include <array>

#include "engine/math/mathf.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/time.h"
#include "engine/services/log.h"
#include "engine/services/random.h"

ENGINE_DEFINE_COMPONENT(SFXPlayer, "SFXPlayer")
void SFXPlayer::Reflect(engine::TypeBuilder<SFXPlayer>& type) {
    type.fields.add("GameSFXs", &SFXPlayer::GameSFXs);
    type.fields.add("AudioChannels", &SFXPlayer::AudioChannels);
    type.methods.add("ResetBGM", &SFXPlayer::ResetBGM);
    type.methods.add("NameSoundPools", &SFXPlayer::NameSoundPools);
}

void SFXPlayer::AudioClipPool::Reflect(engine::FieldList<AudioClipPool>& f) {
    f.add("TypeName", &AudioClipPool::TypeName);
    f.add("AuidioClips", &AudioClipPool::AuidioClips);
}

namespace {

// Indexed by SFXType value, so the order must follow the enum. A new kind needs kSFXTypeCount
// raised and its name added at the same position; a missing entry would be a null pointer, which
// SFXTypeName must not turn into a string.
constexpr std::array<const char*, SFXPlayer::kSFXTypeCount> kTypeNames = {"Swing",        "Hit",       "HairCut",
                                                                          "Break",        "CoinDrop",  "CoinPickup",
                                                                          "HairPickup",   "HatPickup", "FinishLine",
                                                                          "EndSceneWhip", "MenFall",   "Victory",
                                                                          "Defeat"};
// In SFXChannel order; the names serve the log messages only, while the sources themselves come
// from AudioChannels.
constexpr std::array<const char*, 5> kChannelNames = {"BGM_default", "Ambient", "Voices", "SFX", "Coins"};

std::string ChannelName(SFXPlayer::SFXChannel p_channel) {
    const auto i = static_cast<std::int32_t>(p_channel);
    if (i >= 0 && i < static_cast<std::int32_t>(kChannelNames.size()))
        return kChannelNames[static_cast<std::size_t>(i)];
    return std::to_string(i);
}

SFXPlayer* Player(const char* p_operation) {
    // The operation's name goes into the message so that the log tells which static call found no
    // instance.
    SFXPlayer* player = SFXPlayer::instance();
    if (!player) engine::Log::Error(std::string("SFXPlayer.") + p_operation + ": no sound player to play on");
    return player;
}

}  // namespace

std::string SFXPlayer::SFXTypeName(std::int32_t p_value) {
    if (p_value >= 0 && p_value < static_cast<std::int32_t>(kTypeNames.size()))
        return kTypeNames[static_cast<std::size_t>(p_value)];
    return std::to_string(p_value);
}

engine::AudioSource* SFXPlayer::Channel(SFXChannel p_channel) const {
    const auto i = static_cast<std::int32_t>(p_channel);
    // The limit is what the scene filled in, not the enum: with three sources, Voices (2) is found
    // while SFX (3) is logged and yields null. Comparing as signed catches a negative value before
    // the cast to size_t.
    if (i < 0 || i >= static_cast<std::int32_t>(AudioChannels.size())) {
        engine::Log::Error("SFXPlayer has no audio channel " + ChannelName(p_channel) + " (AudioChannels holds " +
                               std::to_string(AudioChannels.size()) + ")",
                           name());
        return nullptr;
    }
    engine::AudioSource* source = AudioChannels[static_cast<std::size_t>(i)].get();
    if (!source) engine::Log::Error("SFXPlayer's audio channel " + ChannelName(p_channel) + " is not set", name());
    return source;
}

std::shared_ptr<engine::AudioClip> SFXPlayer::GetRandomSFXFromPool(SFXType p_type) {
    SFXPlayer* player = Player("GetRandomSFXFromPool");
    if (!player) return nullptr;
    const auto i = static_cast<std::int32_t>(p_type);
    if (i < 0 || i >= static_cast<std::int32_t>(player->GameSFXs.size())) {
        engine::Log::Error("SFXPlayer has no sound pool for " + SFXTypeName(i) + " (GameSFXs holds " +
                               std::to_string(player->GameSFXs.size()) + ")",
                           player->name());
        return nullptr;
    }
    const auto& clips = player->GameSFXs[static_cast<std::size_t>(i)].AuidioClips;
    if (clips.empty()) {
        engine::Log::Error("SFXPlayer's sound pool for " + SFXTypeName(i) + " holds no clip", player->name());
        return nullptr;
    }
    // The result is used directly as an index, so the upper bound has to be exclusive: for three
    // clips the pick must be 0, 1 or 2.
    const int pick = engine::Random::Range(0, static_cast<int>(clips.size()));
    const auto& clip = clips[static_cast<std::size_t>(pick)];
    // An empty entry is not redrawn. This request returns null and stays silent, though a later
    // one may draw a filled entry.
    if (!clip)
        engine::Log::Error("SFXPlayer's sound pool for " + SFXTypeName(i) + " has an empty entry at " +
                               std::to_string(pick),
                           player->name());
    return clip;
}

void SFXPlayer::PlayAudioClipOnChannel(const std::shared_ptr<engine::AudioClip>& p_clip, SFXChannel p_channel) {
    SFXPlayer* player = Player("PlayAudioClipOnChannel");
    if (!player) return;
    if (!p_clip) {
        engine::Log::Error("SFXPlayer.PlayAudioClipOnChannel: no clip to play on " + ChannelName(p_channel),
                           player->name());
        return;
    }
    if (engine::AudioSource* source = player->Channel(p_channel)) source->PlayOneShot(p_clip, 1.0f);
}

void SFXPlayer::PlaySFXtypeOnChannel(SFXType p_type, SFXChannel p_channel) {
    SFXPlayer* player = Player("PlaySFXtypeOnChannel");
    if (!player) return;
    // The channel is resolved before the clip, so a missing channel ends the request without a
    // random draw or a second error about the pool.
    engine::AudioSource* source = player->Channel(p_channel);
    if (!source) return;
    if (std::shared_ptr<engine::AudioClip> clip = GetRandomSFXFromPool(p_type)) source->PlayOneShot(clip, 1.0f);
}

void SFXPlayer::PlayRandomSFXType(SFXType p_type, SFXChannel p_channel, float p_pitchValue) {
    SFXPlayer* player = Player("PlayRandomSFXType");
    if (!player) return;
    engine::AudioSource* source = player->Channel(p_channel);
    if (!source) return;
    std::shared_ptr<engine::AudioClip> clip = GetRandomSFXFromPool(p_type);
    if (!clip) return;
    // PlayOneShot takes a volume but no pitch, so the pitch goes through the source. Afterwards it
    // becomes the fixed 1.0, whatever it was before the call.
    source->SetPitch(p_pitchValue);
    source->PlayOneShot(clip, 1.0f);
    source->SetPitch(1.0f);
}

void SFXPlayer::ResetBGM() {
    // Works on the source in slot 0, not on currentBGM(); the two can differ after a cross-fade.
    if (engine::AudioSource* music = Channel(SFXChannel::BGM_default)) {
        music->Stop();
        music->Play();
    }
}

void SFXPlayer::NameSoundPools() {
    // Labels follow position, not content: after pools are reordered, each takes the name of its
    // new slot, and a label typed by hand is replaced.
    for (std::size_t i = 0; i < GameSFXs.size(); ++i) GameSFXs[i].TypeName = SFXTypeName(static_cast<std::int32_t>(i));
}

// The Ref is a by-value parameter, so the coroutine keeps its own copy across suspensions and can
// test it again after each one.
engine::Routine SFXPlayer::FadeChannel(engine::Ref<engine::AudioSource> p_audioSoruce, float p_fromVol, float p_toVol,
                                       float p_time) {
    float elapsed = 0.0f;
    // The test comes before the frame's time is added, so the last step overshoots: with p_time 1
    // and frames of 0.4 s the fractions are 0.4, 0.8 and 1.2. The exact target is therefore set
    // after the loop. A negative p_time skips the loop and goes straight there.
    while (elapsed <= p_time) {
        if (!p_audioSoruce) co_return;  // the channel went away mid-fade
        elapsed += engine::Time::deltaTime();
        // A zero duration counts as done: the target volume at once, never 0 / 0.
        const float fraction = p_time > 0.0f ? elapsed / p_time : 1.0f;
        p_audioSoruce->SetVolume(engine::Mathf::Lerp(p_fromVol, p_toVol, fraction));
        co_await engine::NextFrame{};
    }
    // The loop is left after a suspension, during which the source may have gone, so it is tested
    // once more before use.
    if (!p_audioSoruce) co_return;
    p_audioSoruce->SetVolume(p_toVol);
    p_audioSoruce->Stop();
}

engine::Routine SFXPlayer::BlendChannels(engine::Ref<engine::AudioSource> p_from, engine::Ref<engine::AudioSource> p_to,
                                         float p_tagetVolume, float p_time) {
    float elapsed = 0.0f;
    // Each side is tested on its own, so losing one source does not stop the other's fade. Both
    // ramps rest on p_tagetVolume, not on the sources' current volumes: with 0.8 and a fraction of
    // 0.25, p_from gets 0.6 and p_to 0.2.
    while (elapsed <= p_time) {
        elapsed += engine::Time::deltaTime();
        const float fraction = p_time > 0.0f ? elapsed / p_time : 1.0f;
        if (p_from) p_from->SetVolume(engine::Mathf::Lerp(p_tagetVolume, 0.0f, fraction));
        if (p_to) p_to->SetVolume(engine::Mathf::Lerp(0.0f, p_tagetVolume, fraction));
        co_await engine::NextFrame{};
    }
    if (p_from) {
        p_from->SetVolume(0.0f);
        p_from->Stop();
    }
    if (p_to) p_to->SetVolume(p_tagetVolume);
    // Recorded only at the end, so currentBGM() gives the earlier value while the blend runs, and
    // keeps it if the routine is stopped early. A null p_to is recorded as null.
    m_currentBGM = p_to;
}
