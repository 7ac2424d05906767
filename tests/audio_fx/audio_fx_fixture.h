#pragma once
// A scene with the sound player (five channels in SFXChannel order, one clip per sound kind, on
// a recording audio device) and the object pools with two effect templates: "Spark" (particles on
// its root, on an active child and on an inactive child; returns itself after a second) and
// "Capped" (a pooler that refuses once one idle instance is held).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio_fx/sfx_player.h"
#include "core/object_pool.h"
#include "core/object_pool_manager.h"
#include "core/object_pool_returner.h"
#include "core/object_pooler.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_device.h"
#include "engine/render/particle_effect.h"
#include "engine/scene/world.h"
#include "engine/services/log.h"
#include "engine/services/random.h"
#include "support/sound_player_setup.h"

class AudioFxTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;
    static constexpr std::int32_t kSparkPool = 0;
    static constexpr std::int32_t kCappedPool = 1;

    AudioFxTest() {
        engine::AudioDevice::SetCurrent(&audio);
        engine::Random::InitState(7);
        world.CreateScene("Game_Scene");

        test_support::SoundPlayerSetup sound;
        sound.channelClips = true;
        sfx = &test_support::AddSoundPlayer(world, sound);

        world.CreateObject("ObjectPool").AddComponent<Tobrisk::ObjectPooling::ObjectPool>();
        engine::SceneObject& pools = world.CreateObject("ObjectPoolManager");
        manager = pools.AddComponent<Tobrisk::ObjectPooling::ObjectPoolManager>();

        spark = &world.CreateTemplate("Spark");
        spark->transform().SetRotation(engine::Quaternion::Euler(0, 45, 0));
        spark->AddComponent<engine::ParticleEffect>();
        spark->AddComponent<ObjectPoolReturner>()->p_poolType = static_cast<VelmoraPool::PoolType>(kSparkPool);
        world.CreateTemplate("Glow", &spark->transform()).AddComponent<engine::ParticleEffect>();
        engine::SceneObject& smoke = world.CreateTemplate("Smoke", &spark->transform());
        smoke.AddComponent<engine::ParticleEffect>();
        smoke.SetActive(false);
        AddPooler(*spark, 0);

        capped = &world.CreateTemplate("Capped");
        AddPooler(*capped, 1);

        world.Step(kDt);
        audio.Clear();
        log.Clear();
    }

    Tobrisk::ObjectPooling::ObjectPooler& AddPooler(engine::SceneObject& p_template, std::int32_t p_maxCount) {
        auto* pooler = world.CreateObject("Pooler " + p_template.name(), &manager->transform())
                           .AddComponent<Tobrisk::ObjectPooling::ObjectPooler>();
        pooler->objectToPool.emplace_back(&p_template);
        pooler->maxCount = p_maxCount;
        manager->objectPoolers.emplace_back(pooler);
        return *pooler;
    }

    void Step(int p_frames = 1) {
        for (int i = 0; i < p_frames; ++i) world.Step(kDt);
    }

    engine::AudioSource& channel(SFXPlayer::SFXChannel p_channel) const {
        return *sfx->AudioChannels[static_cast<std::size_t>(p_channel)];
    }

    // The device's calls of one kind, as "channel:clip".
    std::vector<std::string> Calls(const std::string& p_kind) const {
        std::vector<std::string> out;
        for (const engine::AudioCall& c : audio.calls())
            if (c.kind == p_kind) out.push_back(c.source + ":" + c.clip);
        return out;
    }

    // Active objects named `name` (pooled instances keep their template's name).
    std::vector<engine::SceneObject*> Active(std::string_view p_name) const {
        std::vector<engine::SceneObject*> out;
        world.ForEachObject(
            [&](engine::SceneObject& o) {
                if (o.name() == p_name) out.push_back(&o);
            },
            false);
        return out;
    }

    engine::NullAudioDevice audio;
    engine::LogCapture log;
    engine::World world;
    SFXPlayer* sfx = nullptr;
    Tobrisk::ObjectPooling::ObjectPoolManager* manager = nullptr;
    engine::SceneObject* spark = nullptr;
    engine::SceneObject* capped = nullptr;
};
