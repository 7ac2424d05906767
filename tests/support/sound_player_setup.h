#pragma once
// The sound player as a level holds it, for fixtures: the five channels in SFXChannel order
// (children of its object, named after the channels, not playing at start) and one clip per
// sound kind, named after the kind.
#include <cstdint>
#include <memory>
#include <string>

#include "audio_fx/sfx_player.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/world.h"

namespace test_support {

struct SoundPlayerSetup {
    std::string objectName = "SFXPlayer";
    float clipLength = 0.3f;
    // Give every channel a looping clip of its own (the music channel needs one to restart).
    bool channelClips = false;
};

inline SFXPlayer& AddSoundPlayer(engine::World& world, const SoundPlayerSetup& setup = {}) {
    engine::SceneObject& sound = world.CreateObject(setup.objectName);
    sound.SetActive(false);  // filled before it registers, as a loaded scene would be
    auto* sfx = sound.AddComponent<SFXPlayer>();
    for (const char* channel : {"BGM_default", "Ambient", "Voices", "SFX", "Coins"}) {
        auto* source = world.CreateObject(channel, &sound.transform()).AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        if (setup.channelClips) {
            source->loop = true;
            source->clip = std::make_shared<engine::AudioClip>(std::string(channel) + " loop", 10.0f);
        }
        sfx->AudioChannels.emplace_back(source);
    }
    for (std::int32_t kind = 0; kind < SFXPlayer::kSFXTypeCount; ++kind) {
        SFXPlayer::AudioClipPool pool;
        pool.TypeName = SFXPlayer::SFXTypeName(kind);
        pool.AuidioClips.push_back(std::make_shared<engine::AudioClip>(pool.TypeName, setup.clipLength));
        sfx->GameSFXs.push_back(std::move(pool));
    }
    sound.SetActive(true);
    return *sfx;
}

}  // namespace test_support
