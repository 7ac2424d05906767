#pragma once
// What the level benchmarks (and the level's sleeper test in tests/app) share: the services a run
// of the level needs (in memory, silent) and the autoplay bot's finger, moved as the headless
// runner moves it.
#include "app/autoplay_bot.h"
#include "engine/audio/null_audio_device.h"
#include "engine/services/publisher_sdk.h"
#include "engine/services/settings_store.h"
#include "engine/ui/event_system.h"

namespace bench {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kFps = 60;
constexpr engine::Vector2 kFinger{540, 700};

struct Services {
    engine::MemorySettingsStore store;
    engine::NullPublisherSdk sdk;
    engine::NullAudioDevice audio;
    engine::SettingsStore* previousStore;
    engine::PublisherSdk* previousSdk;
    Services() {
        audio.SetRecording(false);
        previousStore = engine::SettingsStore::SetCurrent(&store);
        previousSdk = engine::PublisherSdk::SetCurrent(&sdk);
        engine::AudioDevice::SetCurrent(&audio);
    }
    ~Services() {
        engine::AudioDevice::SetCurrent(nullptr);
        engine::PublisherSdk::SetCurrent(previousSdk);
        engine::SettingsStore::SetCurrent(previousStore);
    }
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;
};

// The bot's finger, as the headless runner moves it.
struct Finger {
    bool down = false;
    engine::Vector2 at = kFinger;
    void Apply(engine::EventSystem& p_events, const app::BotAction& p_action) {
        if (p_action.hold && !down) {
            at = kFinger;
            p_events.PointerDown(0, at);
            down = true;
        } else if (p_action.hold && p_action.dragPixels != 0) {
            at.x += p_action.dragPixels;
            p_events.PointerMove(0, at);
        } else if (!p_action.hold && down) {
            p_events.PointerUp(0, at);
            down = false;
        }
    }
};

}  // namespace bench
