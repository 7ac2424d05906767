#pragma once
// WindowRunner: the game in a desktop window, a real-time loop over a GameSession. Each frame:
// take in the mouse and keys, step the session by the clock's dt (clamped, or 1/fps with
// --fps), draw its world letterboxed into the window, show the frame.
//
// The left mouse button is the finger: a press inside the game screen goes down as a pointer at
// that game pixel, moves drag it (also past the screen's edges), the release lifts it; a press
// on the bars is ignored. Keys: Esc or Q quit; P pauses and resumes game time; losing focus
// pauses until focus comes back; F2 writes a screenshot into the data folder; F3 shows the frame
// figures. The play starts on the start screen and waits for the player; --autoplay and --input
// play in the window as they do headless, and the mouse can join in.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game_session.h"
#include "app/run_summary.h"
#include "app/watch_player.h"
#include "app/window_overlay.h"
#include "platform/window/glfw_window.h"

namespace platform {
class GlRenderer;
class LetterboxTarget;
class OpenAlAudioDevice;
}  // namespace platform

namespace app {

// What one frame cost, in milliseconds of wall time.
struct FrameTimes {
    double logicMs = 0;    // input and the session's step
    double renderMs = 0;   // drawing the world (copying it into the window when offscreen)
    double presentMs = 0;  // the buffer swap (waits for vsync when it is on, and for the pixels)
};

class WindowRunner {
public:
    // A frame that took longer than this (a stall, a debugger) advances the game by this much.
    static constexpr float kMaxFrameSeconds = 0.1f;
    // Frames a second at most, when nothing else (vsync, --fps) paces the loop.
    static constexpr double kMaxFramesPerSecond = 250.0;

    // Opens the window, the renderer on it and the speakers (the silent device and one log line
    // when there are none), then the session. Null with r_error when no window can be had; a
    // bad input script throws InputError as a headless run does.
    static std::unique_ptr<WindowRunner> Open(const Options& p_options, const platform::WindowDef& p_window,
                                              std::string& r_error);
    ~WindowRunner();
    WindowRunner(const WindowRunner&) = delete;
    WindowRunner& operator=(const WindowRunner&) = delete;

    // One whole frame, paced (see kMaxFramesPerSecond); false once the player has quit (the
    // session is ended then).
    bool Frame();
    // The frame's parts, for whoever times them: HandleInput and Update are the logic.
    // The game screen takes the window's shape (resized, maximised).
    void FollowWindowShape();
    void HandleInput();
    void Update();
    void Render();
    void Present();

    // On by default: losing focus pauses the game as a phone's background does.
    void SetPauseOnFocusLoss(bool p_on) { m_pauseOnFocusLoss = p_on; }

    bool quitRequested() const { return m_quit; }
    bool paused() const { return m_paused; }
    const FrameTimes& lastFrame() const { return m_times; }
    GameSession& session() { return *m_session; }
    platform::GlfwWindow& window() { return *m_window; }

    // Ends the play (OnQuit, the coin total saved) and returns its summary.
    RunSummary Finish();

private:
    WindowRunner() = default;
    void OnMouse(const platform::WindowEvent& p_event);
    void OnKey(platform::Key p_key);
    void SetPaused(bool p_paused, bool p_byFocus);
    void Screenshot();
    void RefreshStats();

    Options m_options;
    std::unique_ptr<platform::GlfwWindow> m_window;
    std::unique_ptr<platform::GlRenderer> m_renderer;
    std::unique_ptr<platform::LetterboxTarget> m_target;
    std::unique_ptr<platform::OpenAlAudioDevice> m_speakers;
    std::unique_ptr<GameSession> m_session;
    std::optional<WindowOverlay> m_overlay;
    std::unique_ptr<WatchPlayer> m_watch;  // --watch: the run's controls
    std::vector<platform::WindowEvent> m_events;

    std::chrono::steady_clock::time_point m_lastFrame;
    bool m_fixedStep = false;
    bool m_quit = false;
    bool m_finished = false;
    bool m_paused = false;
    bool m_pausedByFocus = false;
    bool m_pauseOnFocusLoss = true;
    int m_mousePointer = 0;
    bool m_fingerDown = false;
    bool m_liftWhenResumed = false;  // the button came up during a pause
    bool m_screenshotWanted = false;
    bool m_statsShown = false;
    std::string m_renderError;

    FrameTimes m_times;
    // The F3 panel's figures, averaged over half a second.
    int m_statsFrames = 0;
    double m_statsLogic = 0, m_statsRender = 0, m_statsWall = 0;
    std::chrono::steady_clock::time_point m_statsSince;
};

// Plays in a window until the player quits. Nothing when no window could be opened (the reason
// is logged), so that the caller can play headless instead.
std::optional<RunSummary> RunWindow(const Options& p_options);

}  // namespace app
