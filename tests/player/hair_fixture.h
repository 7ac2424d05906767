#pragma once
// A small level for the hair's tests: settings with a palette, the effect pools, the sound
// player, the end-scene controller with six multiplier men and seven end scenes, a follow
// camera, and the player: pickup trigger, wiring, hair control with its materials, and the
// hair's cut trigger behind it. Frames of 1/60 s; the player runs only when a test moves it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_settings.h"
#include "core/hair_color.h"
#include "engine/audio/null_audio_device.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/physics/box_collider.h"
#include "engine/render/follow_offset.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/ref.h"
#include "engine/scene/serialization_context.h"
#include "engine/scene/world.h"
#include "engine/services/log.h"
#include "engine/services/settings_store.h"
#include "engine/timeline/timeline_asset.h"
#include "level/end_scene_director_controller.h"
#include "player/player_collecting.h"
#include "player/player_hair_control.h"
#include "player/player_hair_cut_collider.h"
#include "player/player_manager.h"
#include "support/service_scope.h"

namespace hair_test {

// Sets fields the way the level editor does: through the component's registered field list,
// so that private editor-set fields and their registration are exercised together.
class EditorFields : public engine::LoadContext {
public:
    // A reference value naming p_object (a scene object, transform or component).
    nlohmann::json Ref(engine::Object* p_object);
    nlohmann::json Asset(std::shared_ptr<engine::Asset> p_asset);
    static nlohmann::json Color(engine::Color p_color) { return {p_color.r, p_color.g, p_color.b, p_color.a}; }
    static nlohmann::json Hair(const HairColor& p_color) {
        return {{"MainColor", Color(p_color.MainColor)}, {"EmissionColor", Color(p_color.EmissionColor)}};
    }
    // Fails the test when no class of the component's chain registers the field.
    void Set(engine::Component& p_component, std::string_view p_field, const nlohmann::json& p_value);

    engine::Object* ResolveReference(const nlohmann::json& p_value) override;
    std::shared_ptr<engine::Asset> LoadAsset(const std::string& p_path) override;

private:
    std::vector<engine::Object*> m_objects;
    std::vector<std::shared_ptr<engine::Asset>> m_assets;
};

// Records every effect instance the pools hand out.
std::vector<engine::Ref<engine::SceneObject>>& SpawnedEffects(std::int32_t p_poolIndex);

class HairLevel : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;
    static inline const HairColor kInitColor{{0.2f, 0.1f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.1f, 1.0f}};

    HairLevel();
    ~HairLevel() override;

    // Whole frames until `p_count` more fixed steps (and so trigger passes) have run.
    void FixedSteps(int p_count = 1);
    void Frames(int p_count);
    // A collider of the level at a world position; pickups and obstacles carry no body (the
    // player's does).
    engine::SceneObject& Thing(const std::string& p_name, const std::string& p_tag, engine::Vector3 p_position,
                               engine::Vector3 p_size = {0.3f, 0.3f, 0.3f});
    engine::SceneObject& HairPickup(engine::Vector3 p_position, const HairColor& p_color);
    engine::SceneObject& HatPickup(engine::Vector3 p_position, std::int32_t p_index);
    // Moves the player's object (and so the hair and both triggers) along world +z.
    void MovePlayerTo(float p_z);
    // p_steps hair extensions straight on the hair control.
    void Extend(int p_steps);

    // "oneshot" calls of the named clip on the sound device so far.
    int SoundsPlayed(std::string_view p_clip) const;
    std::size_t Errors() const { return log.Count(engine::LogLevel::Error); }

    engine::Vector3 HairPos() const;
    engine::Vector3 CamOffset() const { return camOffset->followOffset(); }
    engine::Color Base(const engine::Material& p_mat) const { return p_mat.GetColor("_BaseColor"); }
    engine::Color Emission(const engine::Material& p_mat) const { return p_mat.GetColor("_EmissionColor"); }
    engine::Material& MeshMat() const { return *meshHair->material(); }
    const engine::TimelineAsset* PlayingEndScene() const;

    // The device and store stay current until the world (declared after them) is gone.
    engine::NullAudioDevice audio;
    ServiceScope<engine::AudioDevice> deviceScope{audio};
    engine::MemorySettingsStore store;
    ServiceScope<engine::SettingsStore> storeScope{store};
    engine::LogCapture log;
    engine::World world;
    EditorFields editor;

    GameSettings* settings = nullptr;
    EndSceneDirectorController* endScene = nullptr;
    std::vector<engine::SceneObject*> multiplierMen;
    std::vector<std::shared_ptr<engine::TimelineAsset>> endScenes;

    engine::SceneObject* player = nullptr;
    PlayerCollecting* collecting = nullptr;
    PlayerManager* manager = nullptr;
    engine::SceneObject* hairObject = nullptr;
    PlayerHairControl* hair = nullptr;
    PlayerHairCutCollider* cut = nullptr;
    engine::BoxCollider* cutBox = nullptr;
    std::shared_ptr<engine::Material> hairMat;
    std::shared_ptr<engine::Material> meshSharedMat;
    engine::MeshRenderer* meshHair = nullptr;
    engine::FollowOffset* camOffset = nullptr;

    // Every reach point announced through PlayerHairControl.OnHairLengthUpdate, with where the
    // hair was, the cut sounds already played and the hair's base colour at that moment.
    struct Announcement {
        engine::Vector3 point;
        engine::Vector3 hairPosThen;
        int cutSoundsBefore;
        engine::Color baseColorThen;
    };
    std::vector<Announcement> reach;

private:
    static void OnReach(void* p_self, engine::Vector3 p_point);
};

void ExpectNear(engine::Vector3 p_got, engine::Vector3 p_want, float p_tolerance = 1e-5f);

}  // namespace hair_test
