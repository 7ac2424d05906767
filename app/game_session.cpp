#include "app/game_session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/null_audio_device.h"
#include "engine/render/screen.h"
#include "engine/services/json_limits.h"
#include "engine/services/log.h"
#include "engine/services/random.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "platform/touch/letterbox.h"
#include "ui/post_game_ui_model.h"

namespace app {
namespace {

constexpr engine::Vector2 kBotFinger{540, 700};

bool ValidPointer(int p_pointer) { return p_pointer >= 0 && p_pointer < InputRecorder::kPointers; }

// A finger stays on the game screen whatever a script adds up to, so that no sum of drags
// reaches infinity (and the player a position of NaN). In play pixels: a screen wider or taller
// than the play reaches past it.
engine::Vector2 OnScreen(engine::Vector2 p_position) {
    const engine::Rect play = engine::Screen::playArea();
    const auto keep = [](float p_value, float p_min, float p_max) {
        return std::isnan(p_value) ? 0.0f : std::clamp(p_value, p_min, p_max);
    };
    return {keep(p_position.x, 0.0f - play.x, static_cast<float>(engine::Screen::width()) - play.x),
            keep(p_position.y, 0.0f - play.y, static_cast<float>(engine::Screen::height()) - play.y)};
}

// Play pixels to the screen's, where the event system looks for what is under the finger.
engine::Vector2 OnTheScreen(engine::Vector2 p_playPoint) {
    const engine::Vector2 origin = engine::Screen::playArea().position();
    return origin.x == 0.0f && origin.y == 0.0f ? p_playPoint : p_playPoint + origin;
}

// An output the play will write: refused now, naming it, rather than lost at the end. Only
// examined (stat never blocks), so that a pipe in its place cannot hang the start.
void CheckOutputPath(const std::filesystem::path& p_path, const std::string& p_what) {
    const auto refuse = [&](const std::string& p_why) {
        throw InputError("cannot write the " + p_what + " to " + p_path.string() + ": " + p_why);
    };
    struct stat info {};
    // A terminal or stream device (/dev/stdout, /dev/null) takes the lines as a file would: the
    // page's tests read the trace from its console so.
    if (::stat(p_path.c_str(), &info) == 0 && !S_ISCHR(info.st_mode)) {
        if (const char* kind = engine::json_limits::NotRegular(info.st_mode)) refuse(std::string("it is ") + kind);
    }
    const std::filesystem::path folder = p_path.has_parent_path() ? p_path.parent_path() : ".";
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) refuse("there is no folder " + folder.string());
    if (::access(folder.c_str(), W_OK) != 0) refuse("the folder " + folder.string() + " cannot be written to");
}

}  // namespace

std::filesystem::path DataFile(const Options& p_options, std::string_view p_fileName) {
    if (p_options.dataDir) return *p_options.dataDir / p_fileName;
    return engine::UserDataPath(p_fileName);
}

GameSession::GameSession(const Options& p_options, engine::AudioDevice* p_audio)
    : m_options(p_options),
      m_bot(p_options.aimScene, p_options.botFirstTouch, p_options.botEnoughAtAim),
      m_wallStart(std::chrono::steady_clock::now()) {
    if (m_options.input) m_script = LoadInputScript(*m_options.input);
    if (m_options.watch) {
        m_watched = LoadWatchedRun(*m_options.watch);
        m_script = m_watched->input;
    }
    m_timeLimit = ComputeTimeLimit();
    if (m_options.screenshot) CheckOutputPath(*m_options.screenshot, "screenshot");
    if (m_options.trace) CheckOutputPath(*m_options.trace, "trace");
    if (m_options.record) {
        CheckOutputPath(*m_options.record, "recording");
        m_recorder.emplace();
        std::string error;
        if (!m_recorder->Write(*m_options.record, 0.0, false, error))
            throw InputError("cannot write the recording to " + m_options.record->string() + ": " + error);
    }

    engine::Random::InitState(m_options.seed);
    // A replay plays on the screen its recording was made on, unless told another.
    const InputScript* script = m_script ? &*m_script : nullptr;
    if (m_options.screenWidth > 0) {
        const platform::ScreenSize shape = platform::GameScreenFor(static_cast<float>(m_options.screenWidth),
                                                                   static_cast<float>(m_options.screenHeight));
        SetScreen(shape.width, shape.height);
    } else if (script && script->screenWidth > 0) {
        SetScreen(script->screenWidth, script->screenHeight);
    } else {
        SetScreen(kGameScreenWidth, kGameScreenHeight);
    }
    if (m_options.trace) {
        m_trace.emplace(*m_options.trace);
        if (!m_trace->isOpen()) throw InputError("cannot write the trace to " + m_options.trace->string());
    }
    if (m_options.dataDir) {
        std::error_code ec;
        std::filesystem::create_directories(*m_options.dataDir, ec);
    }
    if (m_watched) {
        // Watching a run is no play of the player's: its coins and reports go nowhere.
        m_store = std::make_unique<engine::MemorySettingsStore>();
        for (const auto& [key, value] : m_watched->settings) m_store->SetInt(key, value);
        m_previousStore = engine::SettingsStore::SetCurrent(m_store.get());
        m_previousSdk = engine::PublisherSdk::SetCurrent(nullptr);
    } else {
        m_storePath = DataFile(m_options, "settings.json");
        m_store = std::make_unique<engine::FileSettingsStore>(m_storePath);
        m_previousStore = engine::SettingsStore::SetCurrent(m_store.get());
        m_sdk.emplace(DataFile(m_options, "analytics.jsonl"));
        m_previousSdk = engine::PublisherSdk::SetCurrent(&*m_sdk);
    }
    if (!p_audio) {
        auto silent = std::make_unique<engine::NullAudioDevice>();
        silent->SetRecording(false);
        m_silentAudio = std::move(silent);
        p_audio = m_silentAudio.get();
    }
    engine::AudioDevice::SetCurrent(p_audio);

    m_world = std::make_unique<engine::World>();
    RegisterContentScenes(*m_world, {.onLevelLoaded = [this](const GameLevel& p_level) {
        m_level = p_level;
        OnLevelBuilt();
    }});
    m_world->LoadSceneNow(kLaunchSceneName);  // a failure ends the play at its first step
    // A frame that takes no time: the start screen makes its view, so that PLAY can be pressed
    // from the very start of the play.
    m_world->Step(0.0f);
    m_race =
        std::make_unique<GhostRace>(DataFile(m_options, kBestRunFileName), m_options.ghost && !m_watched, !m_watched);
    if (m_watched) {
        // The run's level, asked for with the clock and the generator as they stood then.
        m_world->SetClock(m_watched->clock);
        engine::Random::SetState(m_watched->random);
        m_world->LoadScene(kLevelSceneName);
        m_race->SetReplay(true);
    }
}

GameSession::~GameSession() {
    Quit();
    m_race.reset();   // the ghost's world, while the player's is still there to return to
    m_world.reset();  // before the services it reaches
    engine::AudioDevice::SetCurrent(nullptr);
    engine::PublisherSdk::SetCurrent(m_previousSdk);
    engine::SettingsStore::SetCurrent(m_previousStore);
}

std::int32_t GameSession::EarnedCoins() const {
    // This game's own: the total also grows by what other games on the data folder save.
    return static_cast<std::int32_t>(m_store->added("CoinsCount"));
}

void GameSession::WriteRecording(bool p_final) {
    m_nextRecordingWrite = m_world->timeAsDouble() + kRecordingWriteSeconds;
    std::string error;
    // Written whole each time, ending with a quit now: a crash leaves a recording that replays
    // the play up to here.
    if (!m_recorder->Write(*m_options.record, m_world->timeAsDouble(), p_final, error) && error != m_recordingError) {
        engine::Log::Error("the recording could not be written to " + m_options.record->string() + ": " + error,
                           "GameSession");
        m_recordingError = error;
    }
}

void GameSession::OnLevelBuilt() {
    m_store->Flush();  // a (re)load ends the run before it: its coins are stored before play goes on
    if (m_recorder) WriteRecording(false);
    m_stats.BeginRun(m_level, EarnedCoins());
}

void GameSession::SetScreen(int p_width, int p_height) {
    engine::Screen::SetSize(p_width, p_height);
    if (m_recorder) m_recorder->Screen(engine::Screen::width(), engine::Screen::height());
}

engine::Vector2 GameSession::ScreenToPlay(engine::Vector2 p_screenPoint) {
    return p_screenPoint - engine::Screen::playArea().position();
}

void GameSession::PointerDown(int p_pointer, engine::Vector2 p_position) {
    if (!ValidPointer(p_pointer) || m_quit) return;
    p_position = OnScreen(p_position);
    if (m_recorder) m_recorder->Down(m_world->timeAsDouble(), p_pointer, p_position);
    m_race->Down(m_world->timeAsDouble(), p_pointer, p_position);
    m_fingers[p_pointer] = p_position;
    m_down[p_pointer] = true;
    m_world->GetSystem<engine::EventSystem>().PointerDown(p_pointer, OnTheScreen(p_position));
}

void GameSession::PointerMove(int p_pointer, engine::Vector2 p_position) {
    if (!ValidPointer(p_pointer) || !m_down[p_pointer] || m_quit) return;
    p_position = OnScreen(p_position);
    // Movements add up in floats as a replay adds them, so the replay sees the same positions.
    const engine::Vector2 movement = p_position - m_fingers[p_pointer];
    if (movement.x == 0 && movement.y == 0) return;
    if (m_recorder) m_recorder->Move(m_world->timeAsDouble(), p_pointer, movement);
    m_race->Move(m_world->timeAsDouble(), p_pointer, movement);
    m_fingers[p_pointer] += movement;
    m_world->GetSystem<engine::EventSystem>().PointerMove(p_pointer, OnTheScreen(m_fingers[p_pointer]));
}

void GameSession::PointerUp(int p_pointer) {
    if (!ValidPointer(p_pointer) || !m_down[p_pointer] || m_quit) return;
    if (m_recorder) m_recorder->Up(m_world->timeAsDouble(), p_pointer);
    m_race->Up(m_world->timeAsDouble(), p_pointer);
    m_down[p_pointer] = false;
    m_world->GetSystem<engine::EventSystem>().PointerUp(p_pointer, OnTheScreen(m_fingers[p_pointer]));
}

void GameSession::PointerCancel(int p_pointer) {
    if (!ValidPointer(p_pointer) || !m_down[p_pointer] || m_quit) return;
    if (m_recorder) m_recorder->Cancel(m_world->timeAsDouble(), p_pointer);
    m_down[p_pointer] = false;
    m_world->GetSystem<engine::EventSystem>().PointerCancel(p_pointer, OnTheScreen(m_fingers[p_pointer]));
}

bool GameSession::PressButton(const std::string& p_name) {
    if (m_quit) return false;
    if (m_recorder) m_recorder->Press(m_world->timeAsDouble(), p_name);
    m_race->Press(m_world->timeAsDouble(), p_name);
    engine::Button* button = FindActiveButton(*m_world, p_name);
    if (!button) {
        engine::Log::Warning("no active button \"" + p_name + "\" to press at " +
                                 std::to_string(m_world->timeAsDouble()) + " s",
                             "GameSession");
        return false;
    }
    const bool pressed = button->Press();
    m_race->AfterStep(*m_world, m_level, m_stats, *m_store);  // a press may ask for the level: a run begins
    return pressed;
}

float GameSession::FrameTime(float p_fallback) const {
    if (m_script && m_nextFrameTime < m_script->frameTimes.size()) return m_script->frameTimes[m_nextFrameTime];
    return p_fallback;
}

void GameSession::FeedScript() {
    const double now = m_world->timeAsDouble();
    const double dt = FrameTime(1.0f / static_cast<float>(m_options.fps));
    for (; m_nextEvent < m_script->events.size() && m_script->events[m_nextEvent].time <= now + dt * 0.5;
         ++m_nextEvent) {
        const InputEvent& e = m_script->events[m_nextEvent];
        switch (e.kind) {
            case InputEvent::Kind::Down: PointerDown(e.pointer, e.value); break;
            case InputEvent::Kind::Drag: PointerMove(e.pointer, m_fingers[e.pointer] + e.value); break;
            case InputEvent::Kind::Up: PointerUp(e.pointer); break;
            case InputEvent::Kind::Cancel: PointerCancel(e.pointer); break;
            case InputEvent::Kind::Press: PressButton(e.button); break;
            case InputEvent::Kind::Quit:
                m_scriptQuit = true;  // a recorded quit: the play ends before this frame, as it did
                ++m_nextEvent;
                return;
        }
    }
}

void GameSession::FeedBot() {
    // The bot presses PLAY on the start screen; in the level it plays; on the result screen it
    // waits (a headless play ends there; in a window the player takes over).
    if (!m_stats.anyRun()) {
        if (!m_botPressedStart && FindActiveButton(*m_world, kStartButtonName))
            m_botPressedStart = PressButton(kStartButtonName);
        return;
    }
    if (!m_level.player) return;
    const BotAction action = m_bot.Decide(m_level, m_options.fps, m_world->timeAsDouble());
    if (action.hold && !m_down[0]) {
        PointerDown(0, kBotFinger);
    } else if (action.hold && action.dragPixels != 0) {
        PointerMove(0, m_fingers[0] + engine::Vector2{action.dragPixels, 0});
    } else if (!action.hold && m_down[0]) {
        PointerUp(0);
    }
}

void GameSession::ThrowIfLoadFailed() const {
    // A content file that cannot be read ends the play as a bad file at the start does.
    if (!m_world->loadFailure().empty()) throw engine::LoadError(m_world->loadFailure());
}

void GameSession::Step(float p_dt) {
    if (m_quit) return;
    ThrowIfLoadFailed();
    if (m_script) {
        FeedScript();
        if (m_scriptQuit) return;
        p_dt = FrameTime(p_dt);
        if (m_nextFrameTime < m_script->frameTimes.size()) ++m_nextFrameTime;
    } else if (m_options.autoplay) {
        FeedBot();
    }
    if (m_recorder) m_recorder->Frame(p_dt);
    m_race->BeforeStep(*m_world, p_dt);
    m_world->Step(p_dt);
    ThrowIfLoadFailed();
    if (m_recorder && m_world->timeAsDouble() >= m_nextRecordingWrite) WriteRecording(false);
    m_stats.Refresh(m_level, EarnedCoins());
    m_race->AfterStep(*m_world, m_level, m_stats, *m_store);
    if (m_level.player) m_lastPlayer = m_level.player->transform().position();
}

bool GameSession::resultScreenShown() const {
    const auto* screen = m_world->FindFirstActive<Velmora::UI::PostGameUIModel>();
    if (!screen) return false;
    return (screen->SuccessSplashScreen && screen->SuccessSplashScreen->activeSelf()) ||
           (screen->FailSplashScreen && screen->FailSplashScreen->activeSelf());
}

double GameSession::ComputeTimeLimit() const {
    if (m_options.maxSeconds > 0) return m_options.maxSeconds;
    if (!m_script) return kDefaultTimeLimit;
    // A replay runs to its script's end, however long the play it recorded.
    double frames = 0;
    for (const float dt : m_script->frameTimes) frames += dt;
    const double lastEvent = m_script->events.empty() ? 0.0 : m_script->events.back().time;
    return std::max({kDefaultTimeLimit, frames + 1.0, lastEvent + kSettleSeconds + 60.0});
}

bool GameSession::TimeLimitPassed() const { return m_world->timeAsDouble() + 0.5 / m_options.fps >= m_timeLimit; }

bool GameSession::OwnEnd() const {
    const double now = m_world->timeAsDouble();
    // A capture asked for at a time is waited for, even on a screen nobody presses.
    if (m_options.screenshot && now + 0.5 / m_options.fps < m_options.screenshotAt) return false;
    const bool atResult = m_stats.finished() && resultScreenShown();
    if (m_script) {
        if (m_nextEvent < m_script->events.size()) return false;
        if (atResult) return true;
        const double lastEvent = m_script->events.empty() ? 0.0 : m_script->events.back().time;
        // A run that is walking to its end spot or playing its end scene is let finish.
        return now >= lastEvent + kSettleSeconds && !m_stats.ending();
    }
    if (m_options.autoplay) return atResult;
    return false;
}

bool GameSession::Done() const {
    // A recorded quit ends the play at once: no step follows it, not even to a capture's time.
    return m_scriptQuit || TimeLimitPassed() || OwnEnd();
}

bool GameSession::CutByTimeLimit() const {
    return !m_scriptQuit && TimeLimitPassed() && !OwnEnd() && (m_script || m_options.autoplay);
}

void GameSession::Quit() {
    if (m_quit) return;
    // The last record of a play: where the player got to, for whoever reads the trace alone.
    if (engine::Trace::enabled())
        engine::Trace::Emit("quit", {{"player", {m_lastPlayer.x, m_lastPlayer.y, m_lastPlayer.z}}});
    m_world->Quit();
    m_quit = true;
    if (m_recorder) {
        m_recorder->Quit(m_world->timeAsDouble());
        WriteRecording(true);
    }
    m_saved = m_store->Flush();  // waits for the writer, so "saved" is what is on disk
    if (!m_saved) engine::Log::Error("the coin total could not be saved to " + m_storePath.string(), "GameSession");
    m_wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_wallStart).count();
}

RunSummary GameSession::Summary() const {
    RunSummary s;
    s.runs = m_stats.runs();
    if (!s.runs.empty()) {
        s.outcome = s.runs.back().outcome;
        s.endScene = s.runs.back().endScene;
        s.hairLength = s.runs.back().hairLength;
    }
    s.coinsTotal = m_store->GetInt("CoinsCount");
    s.coinsAdded = EarnedCoins();
    s.frames = m_world->frameCount();
    s.simulatedSeconds = m_world->timeAsDouble();
    s.wallSeconds =
        m_quit ? m_wallSeconds : std::chrono::duration<double>(std::chrono::steady_clock::now() - m_wallStart).count();
    s.player = m_lastPlayer;
    s.saved = m_saved;
    s.timeLimitReached = CutByTimeLimit();
    return s;
}

}  // namespace app
