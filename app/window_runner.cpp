/*
 * Runs the game in a window: opens the window, renderer, speakers and session in that order, then
 * repeats input, step, draw and swap until a quit is asked for. Window events become pointer calls
 * on the session or flags that later stages of the frame act on. Pausing stops the steps while
 * events, drawing and swapping go on. In a watched run WatchPlayer does the stepping and may
 * replace the session, so the session and its world have to be fetched anew and not kept. Teardown
 * goes in the reverse order, because sounds depend on the speakers and GL objects on the context.
 */
#include "app/window_runner.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <thread>

#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/services/log.h"
#include "platform/audio/openal_audio_device.h"
#include "platform/gl/gl_renderer.h"
#include "platform/gl/sample_count.h"
#include "platform/touch/letterbox.h"
#include "platform/window/letterbox_target.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point p_start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - p_start).count();
}

constexpr const char* kLogTag = "Window";

}  // namespace

std::unique_ptr<WindowRunner> WindowRunner::Open(const Options& p_options, const platform::WindowDef& p_window,
                                                 std::string& r_error) {
    // The constructor is private, so make_unique cannot reach it. From here on an early return
    // destroys a half-built runner, which the destructor has to cope with.
    std::unique_ptr<WindowRunner> r(new WindowRunner());
    r->m_options = p_options;
    r->m_fixedStep = p_options.fpsGiven;
    // The bot and scripts play with finger 0; the mouse joins in as another finger.
    r->m_mousePointer = p_options.autoplay || p_options.input ? 1 : 0;
    r->m_window = platform::GlfwWindow::Create(p_window, r_error);
    if (!r->m_window) return nullptr;
    r->m_renderer = std::make_unique<platform::GlRenderer>();
    if (!r->m_renderer->Init({}, r_error)) {
        r_error = "no renderer in the window: " + r_error;
        r->m_renderer.reset();
        return nullptr;
    }
    // Needs the window's GL context to be current, so it comes after the window and the renderer.
    r->m_target = std::make_unique<platform::LetterboxTarget>(platform::ChooseSamplesForCurrentContext(p_options.msaa));

    std::string soundError;
    r->m_speakers = platform::OpenAlAudioDevice::OpenDefault(soundError);
    // Missing sound does not stop the play: m_speakers stays null, the session is given that null,
    // and later uses here test for it.
    if (!r->m_speakers) engine::Log::Note("no sound (" + soundError + "); playing silently", kLogTag);
    r->m_session = std::make_unique<GameSession>(p_options, r->m_speakers.get());
    r->m_overlay.emplace(r->m_session->world());
    if (p_options.watch) {
        // The runner stays at this address when the unique_ptr is returned, so the callback can
        // keep a plain pointer to it.
        WindowRunner* self = r.get();
        r->m_watch = std::make_unique<WatchPlayer>(*r->m_session, [self]() -> GameSession& {
            // The overlay refers to the old session's world, so it goes before that session and is
            // made again on the new world.
            self->m_overlay.reset();
            self->m_session.reset();  // its sources go before the new session's
            self->m_session = std::make_unique<GameSession>(self->m_options, self->m_speakers.get());
            self->m_overlay.emplace(self->m_session->world());
            return *self->m_session;
        });
    }
    r->m_events.reserve(256);
    // Taken last, so that the time spent opening and loading does not count towards the first
    // frame's dt.
    r->m_lastFrame = Clock::now();
    r->m_statsSince = r->m_lastFrame;
    return r;
}

// Also runs after a failed Open, when the session, the renderer or even the window may be null.
// Finish does its work once, so a play that was already ended is not ended again here.
WindowRunner::~WindowRunner() {
    if (m_session) Finish();
    m_overlay.reset();
    m_session.reset();  // the world's sources go before the speakers they play on
    m_speakers.reset();
    // Deleting GL objects acts on the current context, so this window's context is made current
    // before the target and renderer go.
    if (m_window) m_window->MakeCurrent();
    m_target.reset();  // GL objects, before the window's context goes
    m_renderer.reset();
    m_window.reset();
}

bool WindowRunner::Frame() {
    const auto start = Clock::now();
    HandleInput();
    // Checked after the input and before the step, so a quit key ends the play without one more
    // step or picture.
    if (m_quit || m_session->scriptQuit()) {
        Finish();
        return false;
    }
    Update();
    m_times.logicMs = MsSince(start);
    const auto renderStart = Clock::now();
    Render();
    m_times.renderMs = MsSince(renderStart);
    const auto presentStart = Clock::now();
    Present();
    m_times.presentMs = MsSince(presentStart);
    RefreshStats();
    // With --fps N a frame lasts at least 1/N s, so that the fixed steps play in real time; and
    // where the swap does not wait for the display (a virtual X server), the loop does not spin
    // faster than kMaxFramesPerSecond.
    const std::chrono::duration<double> least(m_fixedStep ? 1.0 / m_options.fps : 1.0 / kMaxFramesPerSecond);
    // The wait counts from the frame's start, so work already done is part of it: at 60 fps a
    // frame that took 10 ms sleeps about 6.7 ms, and one that overran does not sleep. The sleep is
    // in none of the measured times.
    std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(least));
    return true;
}

void WindowRunner::FollowWindowShape() {
    // A watched run keeps the shape it was played on, bars around it in the window.
    if (m_watch) return;
    const int width = m_window->width(), height = m_window->height();
    if (width < 1 || height < 1) return;  // minimised: keep the last shape
    const platform::ScreenSize shape = platform::GameScreenFor(static_cast<float>(width), static_cast<float>(height));
    // The session is told only when the shape really differs, not on every frame.
    if (shape.width != engine::Screen::width() || shape.height != engine::Screen::height())
        m_session->SetScreen(shape.width, shape.height);
}

void WindowRunner::HandleInput() {
    m_window->PollEvents(m_events);
    // This must come before the mouse events are handled, because OnMouse maps the cursor with the
    // current screen size.
    FollowWindowShape();  // with the sizes the events just brought
    for (const platform::WindowEvent& e : m_events) {
        switch (e.kind) {
            case platform::WindowEvent::Kind::MouseDown:
            case platform::WindowEvent::Kind::MouseUp:
            case platform::WindowEvent::Kind::MouseMove: OnMouse(e); break;
            case platform::WindowEvent::Kind::KeyDown: OnKey(e.key); break;
            case platform::WindowEvent::Kind::Focus:
                // Only a pause that the focus loss itself began is marked as such. A player who
                // pressed P and then switched windows comes back to a game that is still paused.
                if (!e.focused && !m_paused && m_pauseOnFocusLoss)
                    SetPaused(true, true);
                else if (e.focused && m_paused && m_pausedByFocus)
                    SetPaused(false, false);
                break;
        }
    }
    if (m_window->closeRequested()) m_quit = true;
}

void WindowRunner::OnMouse(const platform::WindowEvent& p_event) {
    const engine::Vector2 cursor{static_cast<float>(p_event.x), static_cast<float>(p_event.y)};
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    // The box is fitted afresh for each event, since the window or the game screen may have
    // changed shape since the last one.
    const platform::Letterbox box =
        platform::Letterbox::Fit(static_cast<float>(m_window->width()), static_cast<float>(m_window->height()), w, h);
    const auto toGame = [&](engine::Vector2 p_at) { return GameSession::ScreenToPlay(box.ToGameScreen(p_at, w, h)); };
    switch (p_event.kind) {
        case platform::WindowEvent::Kind::MouseDown: {
            // A press during a pause is dropped, and so is a second press while the finger is
            // down, as there is just one mouse pointer to hold.
            if (m_paused || m_fingerDown) return;
            if (!box.Contains(cursor)) return;  // on the bars
            m_session->PointerDown(m_mousePointer, toGame(cursor));
            m_fingerDown = true;
            break;
        }
        case platform::WindowEvent::Kind::MouseMove:
            if (m_fingerDown && !m_paused) m_session->PointerMove(m_mousePointer, toGame(cursor));
            break;
        case platform::WindowEvent::Kind::MouseUp:
            // The release of a press that was ignored, on the bars or during a pause, has no
            // finger to lift.
            if (!m_fingerDown) return;
            if (m_paused) {
                // The session must not see the lift while time stands still. The finger stays down
                // until SetPaused resumes and lifts it.
                m_liftWhenResumed = true;
                return;
            }
            // PointerUp carries no position, so the pointer is first moved to where the button
            // came up.
            m_session->PointerMove(m_mousePointer, toGame(cursor));
            m_session->PointerUp(m_mousePointer);
            m_fingerDown = false;
            break;
        default: break;
    }
}

void WindowRunner::OnKey(platform::Key p_key) {
    switch (p_key) {
        case platform::Key::Escape:
        // Only sets the flag; the remaining events of this frame are still handled before Frame
        // ends the play.
        case platform::Key::Q: m_quit = true; break;
        // Passing false marks the pause as the player's own. P also ends a pause that a focus loss
        // began.
        case platform::Key::P: SetPaused(!m_paused, false); break;
        case platform::Key::Space:
            // This pause belongs to the watched run alone: m_paused, the speakers and the PAUSED
            // band are left as they are.
            if (m_watch) m_watch->TogglePause();
            break;
        case platform::Key::S:
            if (m_watch) m_watch->NextSpeed();
            break;
        case platform::Key::R:
            if (m_watch) m_watch->Restart();
            break;
        case platform::Key::Left:
        case platform::Key::Right:
            // A seek replaces the session and plays all its steps right here, before the next
            // event is looked at.
            if (m_watch)
                m_watch->Seek(p_key == platform::Key::Left ? -WatchPlayer::kSeekSeconds : WatchPlayer::kSeekSeconds);
            break;
        case platform::Key::G:
            m_session->race().SetGhostShown(m_session->world(), !m_session->race().ghostShown());
            engine::Log::Note(m_session->race().ghostShown() ? "ghost on from the next run" : "ghost off", kLogTag);
            break;
        // The picture does not exist yet at this point, so Render takes it after the next drawing.
        case platform::Key::F2: m_screenshotWanted = true; break;
        case platform::Key::F3:
            m_statsShown = !m_statsShown;
            // RefreshStats returns at once while the panel is off, so the panel has to be hidden
            // here.
            if (!m_statsShown) m_overlay->ShowStats("");
            // Without a new start time the first fps figure would spread its frame over the whole
            // time the panel was closed.
            m_statsFrames = 0;
            m_statsLogic = m_statsRender = m_statsWall = 0;
            m_statsSince = Clock::now();
            break;
        case platform::Key::Other: break;
    }
}

void WindowRunner::SetPaused(bool p_paused, bool p_byFocus) {
    // A repeated request changes nothing, which also keeps the record of who began the pause.
    if (p_paused == m_paused) return;
    m_paused = p_paused;
    m_pausedByFocus = p_paused && p_byFocus;
    if (m_speakers) m_speakers->SetPaused(p_paused);
    m_overlay->ShowPaused(p_paused);
    engine::Log::Note(p_paused ? "paused" : "resumed", kLogTag);
    // Carries out the release that OnMouse put off. Moves made during the pause were dropped, so
    // the finger lifts where it was when the pause began.
    if (!p_paused && m_liftWhenResumed) {
        m_liftWhenResumed = false;
        m_fingerDown = false;
        m_session->PointerUp(m_mousePointer);
    }
    // The time spent paused is no frame's dt.
    m_lastFrame = Clock::now();
}

void WindowRunner::Update() {
    const auto now = Clock::now();
    float dt = std::chrono::duration<float>(now - m_lastFrame).count();
    // Moved on in paused frames too, so dt never covers more than the time since the last update.
    m_lastFrame = now;
    if (m_fixedStep) dt = 1.0f / static_cast<float>(m_options.fps);
    // After a stall of 0.35 s the game advances by 0.1 s and lets the other 0.25 s go, instead of
    // taking one huge step.
    dt = std::clamp(dt, 0.0f, kMaxFrameSeconds);
    // A watched run makes no use of dt: its steps come from the recording and the chosen speed.
    if (m_watch && !m_paused)
        m_watch->Frame();
    else if (!m_paused)
        m_session->Step(m_session->FrameTime(dt));
}

void WindowRunner::Render() {
    m_window->MakeCurrent();
    const int fbWidth = m_window->framebufferWidth(), fbHeight = m_window->framebufferHeight();
    std::string error;
    if (!m_target->Begin(fbWidth, fbHeight, engine::Screen::width(), engine::Screen::height(), error)) {
        // A failure that persists would come up again on every frame, so the same message is
        // logged once and a different one is logged anew.
        if (!error.empty() && error != m_renderError) {
            engine::Log::Error(error, kLogTag);
            m_renderError = error;
        }
        return;
    }
    // The renderer draws to the size of the letterboxed box, not to that of the whole framebuffer.
    m_renderer->SetTargetSize(m_target->box().width, m_target->box().height);
    engine::World& world = m_session->world();
    m_renderer->RenderFrame(world, world.GetSystem<engine::RenderSystem>());
    // The wish outlasts frames whose Begin failed, and is met by the first one that is drawn. It
    // is served before End, while the target still holds the picture.
    if (m_screenshotWanted) {
        m_screenshotWanted = false;
        Screenshot();
    }
    m_target->End();
}

void WindowRunner::Present() { m_window->SwapBuffers(); }

void WindowRunner::Screenshot() {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path path = DataFile(m_options, std::string("screenshot-") + stamp + ".png");
    // The stamp counts whole seconds, so a second picture within the same second gets "-2" before
    // its extension and a third "-3", and neither overwrites the first.
    for (int n = 2; std::filesystem::exists(path); ++n)
        path = DataFile(m_options, std::string("screenshot-") + stamp + "-" + std::to_string(n) + ".png");
    std::error_code ec;
    // An error here is not reported; if the folder cannot be made, the write below fails and no
    // note is logged.
    std::filesystem::create_directories(path.parent_path(), ec);
    if (m_target->WritePng(path.string())) engine::Log::Note("screenshot written to " + path.string(), kLogTag);
}

void WindowRunner::RefreshStats() {
    if (!m_statsShown) return;
    ++m_statsFrames;
    m_statsLogic += m_times.logicMs;
    m_statsRender += m_times.renderMs;
    const double wall = MsSince(m_statsSince);
    if (wall < 500.0 && m_statsFrames > 1) return;
    const platform::GlFrameStats& drawn = m_renderer->lastFrame();
    char text[256];
    std::snprintf(text, sizeof text,
                  "%.0f fps\nlogic %.2f ms  render %.2f ms\n%d draw calls: %d meshes, %d quads\nobjects %zu",
                  m_statsFrames * 1000.0 / std::max(wall, 1.0), m_statsLogic / m_statsFrames,
                  m_statsRender / m_statsFrames, drawn.drawCalls, drawn.meshes, drawn.uiQuads,
                  m_session->world().objectCount());
    m_overlay->ShowStats(text);
    m_statsFrames = 0;
    m_statsLogic = m_statsRender = 0;
    m_statsSince = Clock::now();
}

// May be called repeatedly: Frame calls it on quitting, RunWindow for the result, and the
// destructor as a last resort. Only the first call ends the session; each call reads the summary,
// so the session must still exist.
RunSummary WindowRunner::Finish() {
    if (!m_finished) {
        m_finished = true;
        // A play can be quit while paused, so the speakers are set going again before the session
        // ends.
        if (m_speakers) m_speakers->SetPaused(false);
        m_session->Quit();
    }
    return m_session->Summary();
}

std::optional<RunSummary> RunWindow(const Options& p_options) {
    std::string error;
    auto runner = WindowRunner::Open(p_options, {}, error);
    if (!runner) {
        engine::Log::Info(error + "; playing headless", kLogTag);
        return std::nullopt;
    }
    // The last Frame has already ended the play, so the Finish below just fetches the summary
    // before the runner is destroyed.
    while (runner->Frame()) {}
    return runner->Finish();
}

}  // namespace app
