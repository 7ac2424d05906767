#pragma once
// SFXPlayer: the scene's sound player. Sounds come in kinds (SFXType), each with a pool of
// interchangeable clips (GameSFXs, in SFXType order); a request plays one clip of the kind, drawn
// at random, once, as a one-shot on one of five channels (AudioChannels, in SFXChannel order).
// Callers use the static operations, which reach the singleton themselves.
//
// Set-up errors (no instance to be had, a kind or channel past its array, an empty pool, an unset
// or destroyed channel) are logged as errors naming what is missing, and nothing is played.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/mono_singleton.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"

class SFXPlayer : public Tobrisk::MonoSingleton<SFXPlayer> {
    ENGINE_COMPONENT(SFXPlayer, Tobrisk::MonoSingleton<SFXPlayer>)

public:
    enum class SFXType : std::int32_t {
        Swing = 0,
        Hit = 1,
        HairCut = 2,
        Break = 3,
        CoinDrop = 4,
        CoinPickup = 5,
        // Played by GameSoundCues, from the game's events.
        HairPickup = 6,
        HatPickup = 7,
        FinishLine = 8,
        EndSceneWhip = 9,
        MenFall = 10,
        Victory = 11,
        Defeat = 12,
    };
    static constexpr std::int32_t kSFXTypeCount = 13;

    enum class SFXChannel : std::int32_t {
        BGM_default = 0,
        Ambient = 1,
        Voices = 2,
        SFX = 3,
        Coins = 4,
    };

    struct AudioClipPool {
        // The pool's label in the level editor (see NameSoundPools); the game never reads it.
        std::string TypeName;
        std::vector<std::shared_ptr<engine::AudioClip>> AuidioClips;

        static void Reflect(engine::FieldList<AudioClipPool>& f);
    };

    std::vector<AudioClipPool> GameSFXs;
    std::vector<engine::Ref<engine::AudioSource>> AudioChannels;

    // One clip of the kind, drawn anew on every call; null (with a logged error) on a set-up error.
    static std::shared_ptr<engine::AudioClip> GetRandomSFXFromPool(SFXType p_type);
    // Plays the clip once over whatever the channel plays, at the channel's own volume.
    static void PlayAudioClipOnChannel(const std::shared_ptr<engine::AudioClip>& p_clip,
                                       SFXChannel p_channel = SFXChannel::SFX);
    static void PlaySFXtypeOnChannel(SFXType p_type, SFXChannel p_channel = SFXChannel::SFX);
    // As PlaySFXtypeOnChannel at the given pitch; the channel's pitch is 1.0 again afterwards.
    static void PlayRandomSFXType(SFXType p_type, SFXChannel p_channel = SFXChannel::SFX, float p_pitchValue = 1.0f);

    // Restarts the background music on channel BGM_default from its beginning.
    void ResetBGM();

    // Labels every pool with the name of its SFXType ("Swing", ... "Defeat") or, past the
    // last kind, with its index ("13", "14", ...). The editor and content tools run it after an edit.
    void NameSoundPools();

    // Fades the source from p_fromVol to p_toVol over p_time seconds, then stops it (also after
    // a fade upwards). Nothing in the game starts it; start it with StartRoutine.
    engine::Routine FadeChannel(engine::Ref<engine::AudioSource> p_audioSoruce, float p_fromVol, float p_toVol,
                                float p_time);
    // Cross-fades p_from (from p_tagetVolume down to 0, then stopped) into p_to (from 0 up to
    // p_tagetVolume; it must already play to be heard), then records p_to as the current music.
    engine::Routine BlendChannels(engine::Ref<engine::AudioSource> p_from, engine::Ref<engine::AudioSource> p_to,
                                  float p_tagetVolume, float p_time);

    // The channel that carries the music after a cross-fade; null before the first.
    engine::AudioSource* currentBGM() const { return m_currentBGM.get(); }

    // "Swing" ... "Defeat"; the decimal index for a value that names no kind.
    static std::string SFXTypeName(std::int32_t p_value);

private:
    // The source of a channel, or null after logging why there is none.
    engine::AudioSource* Channel(SFXChannel p_channel) const;

    engine::Ref<engine::AudioSource> m_currentBGM;
};
