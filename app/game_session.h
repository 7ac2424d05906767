#pragma once
// GameSession: one play of the game in a process, whatever drives it. The headless runner, the
// window and the browser are loops over it: each frame they hand it live pointer input (in
// game-screen pixels, 1080 x 1920 from the lower-left corner), call Step(dt), and draw its world.
//
// It sets up the services (the seeded random generator, the settings file and the local
// publisher SDK in the data folder, the trace file when asked, the sound device given), builds a
// world with "Launch" and "Game_Scene", and loads "Launch": the start screen waits for a press
// of "StartButton". An input script's events and the autoplay bot's decisions are fed in at the
// start of each frame, before live input of the same frame. With --record, every input of the
// play and every frame's length are written down as an input script, as the play goes (see
// input_recorder.h). Output paths (--record, --trace, --screenshot) that cannot be written are
// refused at the start with an InputError naming them.
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/autoplay_bot.h"
#include "app/command_line.h"
#include "app/game_level.h"
#include "app/ghost_race.h"
#include "app/input_recorder.h"
#include "app/input_script.h"
#include "app/run_share.h"
#include "app/run_stats.h"
#include "app/run_summary.h"
#include "engine/audio/audio_device.h"
#include "engine/scene/world.h"
#include "engine/services/publisher_sdk.h"
#include "engine/services/settings_store.h"
#include "engine/services/trace.h"

namespace app {

inline constexpr int kGameScreenWidth = 1080;
inline constexpr int kGameScreenHeight = 1920;

class GameSession {
public:
    // After the last script event a run is given this long to settle before a headless play ends.
    static constexpr double kSettleSeconds = 1.0;
    // A recording is written again every so often (game time) and at every run's start.
    static constexpr double kRecordingWriteSeconds = 2.0;
    // A play without --max-seconds ends by then, unless a script plays longer.
    static constexpr double kDefaultTimeLimit = 120.0;

    // Reads the input script first: a bad one throws InputError before anything is touched.
    // p_audio: the sound device to play on (not owned); null for the silent recording device.
    explicit GameSession(const Options& p_options, engine::AudioDevice* p_audio = nullptr);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // The game screen's size (a window or page of another shape than 9:16 extends it; see
    // platform::GameScreenFor). The play goes on unchanged: only the view and the layout follow.
    void SetScreen(int p_width, int p_height);
    // A game-screen point (pixels from the screen's lower-left corner) as a play point: the 9:16
    // play area's pixels, which input takes.
    static engine::Vector2 ScreenToPlay(engine::Vector2 p_screenPoint);

    // Live input, in play pixels (ScreenToPlay); it reaches the world in the next Step.
    void PointerDown(int p_pointer, engine::Vector2 p_position);
    void PointerMove(int p_pointer, engine::Vector2 p_position);
    void PointerUp(int p_pointer);
    // The system took the touch away: released without a tap (no whip).
    void PointerCancel(int p_pointer);
    // Presses the active button with that object name; false (and a warning) when there is none.
    bool PressButton(const std::string& p_name);

    // One frame: due script or bot input, then the world's step. p_dt is ignored while the
    // script carries recorded frame times. Throws engine::LoadError (naming the file and the
    // place) once a scene failed to load: the play cannot go on, and the coins stay stored.
    void Step(float p_dt);
    // The length the next frame should have: the recorded one while the script has them.
    float FrameTime(float p_fallback) const;
    // The step of a play that must come out the same everywhere: 1/fps.
    float fixedStep() const { return 1.0f / static_cast<float>(m_options.fps); }

    // A headless play is over: the script is done and its run has settled or reached the
    // result screen, the bot's run reached the result screen, or the time limit passed.
    bool Done() const;
    // --watch: the run being played.
    const RunRecording* watched() const { return m_watched ? &*m_watched : nullptr; }
    // The script's quit was reached: the play is over (a window closes).
    bool scriptQuit() const { return m_scriptQuit; }

    // Ends the play: OnQuit on every behaviour, the recording written, the settings flushed.
    // Safe to call more than once; the destructor calls it.
    void Quit();

    engine::World& world() { return *m_world; }
    const GameLevel& level() const { return m_level; }
    const engine::SettingsStore& store() const { return *m_store; }
    // The best run kept and its ghost.
    GhostRace& race() { return *m_race; }
    const GhostRace& race() const { return *m_race; }
    bool resultScreenShown() const;
    // The summary as it stands (complete after Quit).
    RunSummary Summary() const;

private:
    void FeedScript();
    void FeedBot();
    void OnLevelBuilt();
    std::int32_t EarnedCoins() const;
    void ThrowIfLoadFailed() const;
    void WriteRecording(bool p_final);
    double ComputeTimeLimit() const;
    bool TimeLimitPassed() const;
    // The play reached its own end: the script's, the bot's result screen.
    bool OwnEnd() const;
    bool CutByTimeLimit() const;

    Options m_options;
    std::optional<InputScript> m_script;
    std::size_t m_nextEvent = 0;
    std::size_t m_nextFrameTime = 0;
    bool m_scriptQuit = false;
    double m_timeLimit = 0;
    std::optional<InputRecorder> m_recorder;
    double m_nextRecordingWrite = 0;
    std::string m_recordingError;
    std::array<engine::Vector2, InputRecorder::kPointers> m_fingers{};
    std::array<bool, InputRecorder::kPointers> m_down{};

    std::optional<engine::TraceFile> m_trace;
    // The settings file, made after the trace, which hears its log; in memory while watching.
    std::unique_ptr<engine::MemorySettingsStore> m_store;
    std::filesystem::path m_storePath;
    std::optional<RunRecording> m_watched;  // --watch: the run played
    engine::SettingsStore* m_previousStore = nullptr;
    std::optional<engine::LocalPublisherSdk> m_sdk;
    engine::PublisherSdk* m_previousSdk = nullptr;
    std::unique_ptr<engine::AudioDevice> m_silentAudio;

    GameLevel m_level;
    AutoplayBot m_bot;
    RunStats m_stats;  // before the world, which goes first
    engine::Vector3 m_lastPlayer;
    std::chrono::steady_clock::time_point m_wallStart;
    double m_wallSeconds = 0;
    bool m_botPressedStart = false;
    bool m_quit = false;
    bool m_saved = true;
    std::unique_ptr<engine::World> m_world;
    std::unique_ptr<GhostRace> m_race;  // goes before the world (see the destructor)
};

// The data folder: --data-dir when given, else the user's (XDG) one.
std::filesystem::path DataFile(const Options& p_options, std::string_view p_fileName);

}  // namespace app
