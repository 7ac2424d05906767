#pragma once
// A level in miniature for the player's tests: the player (runner, whip control, an animated
// character with a whip clip that fires swing, hit and end events, a hair-tip marker), a
// full-screen input surface on a canvas, a main camera, the settings, a sound player with five
// channels and one-clip pools on a recording audio device, and the object pools with the effect
// templates. Everything is driven by queued pointer events and steps of 1/60 s.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "audio_fx/sfx_player.h"
#include "core/game_settings.h"
#include "core/i_breakable.h"
#include "engine/animation/animator.h"
#include "engine/audio/null_audio_device.h"
#include "engine/math/math.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/serialization_context.h"
#include "engine/scene/world.h"
#include "engine/services/log.h"
#include "engine/ui/event_system.h"
#include "level/end_scene_director_controller.h"
#include "level/ending_area_trigger.h"
#include "player/player_animation.h"
#include "player/player_movement.h"
#include "player/player_ui_control.h"
#include "player/player_whip_control.h"

// Sets a registered field from its scene-file form, as the scene reader does; references name
// objects or components added with Name().
class FieldWriter : public engine::LoadContext {
public:
    void Name(std::string p_id, engine::Object& p_object) { m_refs[std::move(p_id)] = &p_object; }
    void Set(engine::Component& p_component, std::string_view p_field, const nlohmann::json& p_value);

    engine::Object* ResolveReference(const nlohmann::json& p_value) override;
    std::shared_ptr<engine::Asset> LoadAsset(const std::string& p_path) override;

private:
    std::unordered_map<std::string, engine::Object*> m_refs;
};

// Records the raises of the input, whip and finish events (and the animation's hit callback,
// with the number of sounds played by then), in order.
class EventRecorder {
public:
    EventRecorder();
    ~EventRecorder();
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    void WatchAnimation(PlayerAnimation& p_animation, const engine::NullAudioDevice& p_audio);
    std::size_t Count(std::string_view p_name) const;
    void Clear() {
        seen.clear();
        frames.clear();
        drags.clear();
    }
    // Drops the drag handler, leaving OnInputDrag to the game's own subscribers.
    void StopWatchingDrags();
    // The frame of the first raise of `name`, or -1.
    std::int64_t FirstFrameOf(std::string_view p_name) const;
    // The raises with repeats of one event folded into one entry.
    std::vector<std::string> Folded() const;

    std::vector<std::string> seen;
    std::vector<std::int64_t> frames;  // parallel to seen
    std::vector<float> drags;
    std::size_t oneShotsAtWhipHit = 0;

private:
    void Add(const char* p_name);
    void Down() { Add("OnInputDown"); }
    void MoveStart() { Add("OnMoveStart"); }
    void Hold() { Add("OnInputHold"); }
    void Drag(float p_value) {
        Add("OnInputDrag");
        drags.push_back(p_value);
    }
    void Tap() { Add("OnInputTap"); }
    void Release() { Add("OnMoveInputRelease"); }
    void WhipStart() { Add("OnWhipStart"); }
    void WhipEnd() { Add("OnWhipEnd"); }
    void Reached() { Add("OnPlayerReachEndScenePosition"); }
    void ShowTutorial(std::int32_t) { Add("OnShowTutorial"); }
    void WhipHit();

    engine::Ref<PlayerAnimation> m_animation;
    const engine::NullAudioDevice* m_audio = nullptr;
};

// Counts the whip's Break() calls.
class CountingBreakable : public engine::Behaviour, public IBreakable {
    ENGINE_COMPONENT(CountingBreakable, engine::Behaviour)
public:
    int breaks = 0;
    void Break() override { ++breaks; }
};

// Raises the finish event from its next update, as the finish trigger would during a frame.
class FinishLineDriver : public engine::Behaviour {
    ENGINE_COMPONENT(FinishLineDriver, engine::Behaviour)
public:
    bool armed = false;
    void OnUpdate() override;
};

class PlayerTest : public ::testing::Test {
public:
    static constexpr float kDt = 1.0f / 60.0f;
    static constexpr int kHitLayer = 9;
    // The whip clip: swing, hit and end events at these times.
    static constexpr float kSwingTime = 0.1f;
    static constexpr float kHitTime = 0.6f;
    static constexpr float kEndTime = 0.9f;
    static constexpr float kWhipLength = 1.0f;
    static constexpr engine::Vector2 kCentre{540, 960};

protected:
    PlayerTest();
    ~PlayerTest() override;

    void Step(int p_frames = 1);
    // Whole frames until `seconds` have passed (rounded to the nearest frame).
    void RunFor(float p_seconds);
    void Press(engine::Vector2 p_pos = kCentre, int p_pointer = 0);
    void MoveTo(engine::Vector2 p_pos, int p_pointer = 0);
    void Release(int p_pointer = 0);
    // Press, one frame, release, one frame: a short tap.
    void Tap();
    // Steps until `done` holds, at most `maxFrames` frames; whether it came to hold.
    bool StepUntil(const std::function<bool()>& p_done, int p_maxFrames = 300);
    // Until the current whip's end event (or at most two seconds).
    void RunUntilWhipEnds();
    // One frame in which the finish event is raised from an update; returns that frame.
    std::int64_t EnterFinish();

    // A box collider of edge `size` at `pos`, in the whip's hit layer unless told otherwise.
    engine::SceneObject& AddTarget(std::string p_name, engine::Vector3 p_pos, float p_size = 0.1f,
                                   int p_layer = kHitLayer);
    // One-shots the device recorded, as "channel:clip".
    std::vector<std::string> OneShots() const;
    // Active objects named `name` (pooled effects keep their template's name).
    std::vector<engine::SceneObject*> ActiveObjectsNamed(std::string_view p_name) const;

    engine::Animator& animator() const { return *character->GetComponent<engine::Animator>(); }
    engine::Vector3 playerPos() const { return player->transform().position(); }

    engine::NullAudioDevice audio;
    engine::LogCapture log;
    EventRecorder rec;  // subscribed before the player, so it sees each raise first
    engine::World world;
    FieldWriter fields;

    GameSettings* settings = nullptr;
    engine::SceneObject* player = nullptr;
    engine::SceneObject* character = nullptr;
    engine::SceneObject* hairTip = nullptr;
    engine::SceneObject* camera = nullptr;
    engine::SceneObject* inputSurface = nullptr;
    engine::SceneObject* endSpot = nullptr;  // (0, 2, 110)
    FinishLineDriver* finishLine = nullptr;
    PlayerMovement* movement = nullptr;
    PlayerWhipControl* whip = nullptr;
    PlayerAnimation* animation = nullptr;
    SFXPlayer* sfx = nullptr;
    engine::EventSystem* events = nullptr;
};
