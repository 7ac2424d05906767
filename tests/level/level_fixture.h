#pragma once
// A level scene for the level objects' tests: a world with "Game_Scene", the settings, the
// effect pools (one template per pool index, named "FX 0" ... "FX 5"), the coin wallet and a
// sound player on five channels with one clip per sound kind, over a recording audio device.
// Also sets private editor fields the way a scene file does, by their registered names.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "audio_fx/sfx_player.h"
#include "core/game_settings.h"
#include "core/object_pool_manager.h"
#include "core/object_pooler.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_device.h"
#include "engine/scene/serialization_context.h"
#include "engine/scene/world.h"
#include "engine/services/log.h"
#include "engine/services/random.h"
#include "engine/services/settings_store.h"
#include "support/sound_player_setup.h"
#include "ui/coins_manager.h"

namespace level_test {

inline void ExpectNear(engine::Vector3 got, engine::Vector3 want, float tolerance = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// Resolves the references and asset paths named in field values.
class FieldRefs final : public engine::LoadContext {
public:
    std::map<std::string, engine::Object*> objects;
    std::map<std::string, std::shared_ptr<engine::Asset>> assets;

    engine::Object* ResolveReference(const nlohmann::json& value) override {
        auto it = value.is_string() ? objects.find(value.get<std::string>()) : objects.end();
        if (it == objects.end()) Fail("unknown reference " + value.dump());
        return it->second;
    }
    std::shared_ptr<engine::Asset> LoadAsset(const std::string& path) override {
        auto it = assets.find(path);
        if (it == assets.end()) Fail("unknown asset " + path);
        return it->second;
    }
};

class LevelTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;
    static constexpr int kPoolCount = 6;

    LevelTest() {
        m_previousStore = engine::SettingsStore::SetCurrent(&store);
        engine::AudioDevice::SetCurrent(&audio);
        engine::Random::InitState(1234);
        world.CreateScene("Game_Scene");

        settings = world.CreateObject("Settings").AddComponent<GameSettings>();

        engine::SceneObject& pools = world.CreateObject("Pools");
        auto* manager = pools.AddComponent<Tobrisk::ObjectPooling::ObjectPoolManager>();
        for (int i = 0; i < kPoolCount; ++i) {
            engine::SceneObject& effect = world.CreateTemplate(EffectName(i));
            auto* pooler = world.CreateObject("Pooler " + std::to_string(i), &pools.transform())
                               .AddComponent<Tobrisk::ObjectPooling::ObjectPooler>();
            pooler->objectToPool = {&effect};
            manager->objectPoolers.push_back(pooler);
        }

        world.CreateObject("Coins").AddComponent<CoinsManager>();

        test_support::SoundPlayerSetup sound;
        sound.objectName = "Sound";
        sound.clipLength = 0.5f;
        test_support::AddSoundPlayer(world, sound);
    }
    ~LevelTest() override { engine::SettingsStore::SetCurrent(m_previousStore); }

    static std::string EffectName(int p_poolIndex) { return "FX " + std::to_string(p_poolIndex); }

    // World positions of the active effects handed out by the pooler at p_poolIndex.
    std::vector<engine::Vector3> ShownEffects(int p_poolIndex) const {
        std::vector<engine::Vector3> at;
        const std::string name = EffectName(p_poolIndex);
        world.ForEachObject(
            [&](engine::SceneObject& o) {
                if (o.name() == name) at.push_back(o.transform().position());
            },
            false);
        return at;
    }

    // One-shots played on the sound device, by clip name.
    std::size_t SoundsPlayed(const std::string& p_clip) const {
        std::size_t n = 0;
        for (const auto& call : audio.calls())
            if (call.kind == "oneshot" && call.clip == p_clip) ++n;
        return n;
    }

    std::size_t LinesSaying(engine::LogLevel p_level, const std::string& p_text) const {
        std::size_t n = 0;
        for (const auto& r : log.records())
            if (r.level == p_level && r.message == p_text) ++n;
        return n;
    }

    // Sets fields by their registered names, as a scene file does: references name entries of
    // `refs.objects`, assets entries of `refs.assets`.
    void SetFields(engine::Component& p_component, const nlohmann::json& p_fields) {
        for (auto it = p_fields.begin(); it != p_fields.end(); ++it) {
            bool found = false;
            for (const engine::TypeInfo* t = &p_component.GetType(); t && !found; t = t->base) {
                for (const engine::FieldInfo& f : t->fields) {
                    if (f.name != it.key()) continue;
                    f.access->Load(t->self(&p_component), it.value(), refs);
                    found = true;
                    break;
                }
            }
            if (!found) ADD_FAILURE() << p_component.GetType().name << " has no field " << it.key();
        }
    }

    void Frames(int p_count) {
        for (int i = 0; i < p_count; ++i) world.Step(kDt);
    }

    engine::MemorySettingsStore store;
    engine::LogCapture log;
    engine::NullAudioDevice audio;
    FieldRefs refs;
    engine::World world;
    GameSettings* settings = nullptr;

private:
    engine::SettingsStore* m_previousStore = nullptr;
};

}  // namespace level_test
