#pragma once
// One play session of the level: a world with the content scenes registered, the walkthrough level
// as "Game_Scene", loaded, over a
// recording sound device, an in-memory settings store (with a starting coin total) and a
// recording publisher SDK. A finger is driven through the engine's pointer events and frames of
// 1/60 s; the scripted runs below are what the tests play.
//
// RunRecorder notes every raise of the game's static events. It subscribes before the scene is
// loaded, so its handler is the first of each list and it sees a nested raise after the raise
// that caused it, in the order the game raises them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/null_audio_device.h"
#include "engine/math/math.h"
#include "engine/scene/world.h"
#include "engine/services/log.h"
#include "engine/services/publisher_sdk.h"
#include "engine/services/settings_store.h"
#include "engine/ui/event_system.h"
#include "support/service_scope.h"
#include "test_level.h"

namespace game_scene {

class RunRecorder {
public:
    struct Raise {
        std::string event;  // the event's name without its owner ("OnWhipStart")
        std::int64_t frame;
        engine::Vector3 playerPos;
        float hairLength;
    };

    explicit RunRecorder(const GameScene& p_scene);
    ~RunRecorder();
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // The raises in order, without the every-frame OnInputHold.
    std::vector<std::string> Names() const;
    std::size_t Count(std::string_view p_event) const;
    // The first raise of the event; nullptr when there was none.
    const Raise* First(std::string_view p_event) const;

    std::vector<Raise> raises;
    std::vector<engine::Vector3> reachPoints;                         // OnHairLengthUpdate
    std::vector<std::pair<engine::Vector3, std::int32_t>> coinDrops;  // OnSpawnCoins
    std::vector<std::int32_t> hatPickups;                             // OnHatPickup
    std::vector<bool> endSceneResults;                                // OnEndSceneFinish
    // Where the enemy's two effects stood when its coins were announced.
    std::vector<engine::Vector3> coinExplosionsAtDrop, whipAffirmsAtDrop;

private:
    void Add(const char* p_event);
    void InputDown() { Add("OnInputDown"); }
    void MoveStart() { Add("OnMoveStart"); }
    void InputHold() { Add("OnInputHold"); }
    void InputDrag(float) { Add("OnInputDrag"); }
    void InputTap() { Add("OnInputTap"); }
    void MoveInputRelease() { Add("OnMoveInputRelease"); }
    void ShowTutorial(std::int32_t) { Add("OnShowTutorial"); }
    void WhipStart() { Add("OnWhipStart"); }
    void WhipEnd() { Add("OnWhipEnd"); }
    void HairLengthUpdate(engine::Vector3 p_point);
    void HatPickup(std::int32_t p_index);
    void WhipTutorial() { Add("OnWhipTutorial"); }
    void ObstacleHit() { Add("OnObstacleHit"); }
    void ReachEndScenePosition() { Add("OnPlayerReachEndScenePosition"); }
    void PlayerEnter() { Add("OnPlayerEnter"); }
    void EnemyKill() { Add("OnEnemyKill"); }
    void SpawnCoins(engine::Vector3 p_pos, std::int32_t p_count);
    void EndSceneFinish(bool p_win);
    void GameStart() { Add("OnGameStart"); }
    void NextLevel() { Add("OnNextLevel"); }
    void LevelRestart() { Add("OnLevelRestart"); }

    const GameScene& m_scene;
};

class GameSession {
public:
    static constexpr float kDt = 1.0f / 60.0f;
    static constexpr engine::Vector2 kCentre{540, 960};
    // A drag of this many pixels moves the runner one lane (7/3 units) sideways: the runner moves
    // twice its 6-unit range per screen width of 1080 px.
    static constexpr float kLanePixels = 210.0f;
    static constexpr std::int32_t kStartingCoins = 12;

    explicit GameSession(std::uint64_t p_seed = 2024);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // ---- Scripted runs; each returns whether the end scene finished.
    // Run, whip the enemy (and the wall) at z 15.5, run on and collect, at z 32 steer into the
    // right lane past the saw, hold to the finish, let go there and wait for the end scene.
    // p_sweepHairIntoSaw: at z 40.5 steer back into the centre lane, so that the hair trailing
    // behind the head swings into the saw.
    bool WhipCollectAndFinish(bool p_sweepHairIntoSaw);
    // Steer into the empty left lane at once and hold to the finish.
    bool KeepLeftToTheFinish();

    // ---- The finger and the clock.
    void Step(int p_frames = 1);
    // Steps until the condition holds, at most p_maxFrames frames; whether it came to hold.
    bool StepUntil(const std::function<bool()>& p_done, int p_maxFrames);
    void Press(engine::Vector2 p_pos = kCentre);
    void DragBy(float p_dx);
    void Release();

    // Drops the recorder (its handlers leave the static events), or brings a fresh one.
    void StopWatching();
    void StartWatching();

    engine::Vector3 playerPos() const { return scene.player->transform().position(); }
    float hairLength() const { return scene.hair->normalizedLength(); }
    // One-shots and main-clip plays on the sound device, as "channel:kind" (the clip's name without
    // its variant number).
    std::vector<std::string> Sounds(std::string_view p_kind) const;

    // Declared in the order they must outlive each other: the world goes first.
    engine::NullAudioDevice audio;
    ServiceScope<engine::AudioDevice> deviceScope{audio};
    engine::MemorySettingsStore store;
    ServiceScope<engine::SettingsStore> storeScope{store};
    engine::RecordingPublisherSdk sdk;
    ServiceScope<engine::PublisherSdk> sdkScope{sdk};
    engine::LogCapture log;
    std::unique_ptr<RunRecorder> rec;
    GameScene scene;  // rebuilt by every load of "Game_Scene"
    engine::World world;

private:
    engine::EventSystem& events() { return world.GetSystem<engine::EventSystem>(); }
    engine::Vector2 m_finger = kCentre;
};

}  // namespace game_scene
