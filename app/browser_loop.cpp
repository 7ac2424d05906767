#include "app/browser_loop.h"

#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/game_level.h"
#include "app/game_session.h"
#include "app/input_script.h"
#include "app/watch_player.h"
#include "engine/audio/audio_clip.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/scene/asset_database.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/serialization_context.h"
#include "engine/scene/simulation_context.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/services/log.h"
#include "engine/services/settings_store.h"
#include "platform/audio/openal_audio_device.h"
#include "platform/gl/gl_renderer.h"
#include "platform/touch/touch_input.h"
#include "platform/web/web_canvas.h"
#include "platform/web/web_input.h"

// clang-format off
EM_JS(int, hw_under_node, (), {
    return typeof process == 'object' && typeof process.versions == 'object' &&
           typeof process.versions.node == 'string';
});
// Defined in web/pre.js.
EM_JS(void, hw_store_data, (), { hairwhipSyncData(); });
// A failure stays on the page (web/index.html; the loader's status line never clears it).
EM_JS(void, hw_show_failure, (const char* text), {
    var message = UTF8ToString(text);
    if (typeof Module.showFailure == 'function') {
        Module.showFailure(message);
        return;
    }
    var box = document.createElement('div');
    box.id = 'failure';
    box.textContent = message;
    document.body.appendChild(box);
});
// The loading screen goes once the game has drawn.
EM_JS(void, hw_first_frame_drawn, (), {
    if (typeof Module.onFirstFrame == 'function') Module.onFirstFrame();
});
// The page's WebAudio is suspended while the page is hidden (no sound, no battery spent).
EM_JS(void, hw_suspend_sound, (int suspend), {
    if (typeof AL == 'undefined' || !AL.contexts) return;
    for (var id in AL.contexts) {
        var context = AL.contexts[id];
        if (!context || !context.audioCtx) continue;
        if (suspend) context.audioCtx.suspend();
        else if (context.audioCtx.state == 'suspended') context.audioCtx.resume();
    }
});
// The result screen's SHARE button (web/index.html): offered with the run's text, or taken away.
EM_JS(void, hw_offer_share, (const char* text), {
    if (typeof hairwhipOfferShare == 'function') hairwhipOfferShare(text ? UTF8ToString(text) : '');
});
// clang-format on

namespace app {
namespace {

constexpr float kLongestFrame = 1.0f / 15.0f;
constexpr const char* kFontPath = "/hairwhip/fonts/DejaVuSans-Bold.ttf";
constexpr const char* kContentRoot = "/hairwhip/content";
constexpr const char* kDataDir = "/data";

struct BrowserGame {
    Options options;
    std::unique_ptr<platform::WebCanvas> canvas;
    platform::TouchInput touch{static_cast<float>(kGameScreenWidth), static_cast<float>(kGameScreenHeight)};
    std::unique_ptr<platform::WebInput> input;
    std::unique_ptr<platform::GlRenderer> renderer;
    std::unique_ptr<platform::OpenAlAudioDevice> speakers;  // WebAudio; before the session that plays on it
    std::unique_ptr<GameSession> session;
    std::unique_ptr<WatchPlayer> watch;  // a run being watched: the page's bar drives it
    const engine::MemorySettingsStore* store = nullptr;
    engine::SettingsMap stored;  // what IndexedDB holds
    double lastSeconds = 0;
    double startedMs = 0;      // when main() began, in page time
    double rendererMs = 0;     // the canvas's context and the renderer made (shaders compiled)
    double sessionMs = 0;      // the session made: content read, the start screen built
    double preparedMs = 0;     // the level's files read and its sounds made ahead
    bool hidden = false;       // the page is in the background: the game waits
    bool contextLost = false;  // no GL until the browser gives the context back
    bool drawnOnce = false;
    bool resultShown = false;
    bool over = false;
    std::uint64_t bestWrites = 0;  // best runs written that IndexedDB holds
};

BrowserGame* g_game = nullptr;

void StoreIfSaved(BrowserGame& p_game) {
    // A best run written to the data folder: IndexedDB follows.
    if (const std::uint64_t writes = p_game.session->race().best().writes(); writes != p_game.bestWrites) {
        p_game.bestWrites = writes;
        hw_store_data();
    }
    // The world saves at the end of a frame that changed something; IndexedDB follows.
    if (!p_game.store || p_game.store->dirty() || p_game.store->values() == p_game.stored) return;
    p_game.stored = p_game.store->values();
    hw_store_data();
}

void PrintSummary(const GameSession& p_session) {
    std::printf("%s\n", p_session.Summary().ToJson().c_str());
    std::fflush(stdout);
}

void End(BrowserGame& p_game) {
    if (p_game.over) return;
    p_game.over = true;
    p_game.input.reset();
    p_game.touch.LiftAll();
    p_game.session->Quit();
    StoreIfSaved(p_game);
}

// The renderer on the canvas's current context, sized to the canvas; null with r_error.
std::unique_ptr<platform::GlRenderer> MakeRenderer(const platform::WebCanvas& p_canvas, std::string& r_error) {
    auto renderer = std::make_unique<platform::GlRenderer>();
    platform::GlRendererDef look;
    look.fontPath = kFontPath;
    if (!renderer->Init(look, r_error)) return nullptr;
    renderer->SetTargetSize(p_canvas.drawWidth(), p_canvas.drawHeight());
    return renderer;
}

// One small frame of every kind of drawing the level does (each mesh, solid, see-through and
// mirrored, and a ribbon), drawn behind the loading screen: the browser's GL compiles its shader
// variants for these now, not in the game's first frames, where it took longer than the step cap.
// In a world of its own, in a context of its own, gone before the game's world is made.
void WarmRenderer(platform::GlRenderer& p_renderer) {
    engine::SimulationContext context;
    engine::SimulationContext::Scope in(context);
    {
        engine::World world;
        world.CreateScene("Warm-up");
        engine::SceneObject& eye = world.CreateObject("Main Camera");
        eye.SetTag(engine::Camera::kMainCameraTag);
        auto* camera = eye.AddComponent<engine::Camera>();
        camera->rect = {0.0f, 0.0f, 0.1f, 0.1f};  // a few pixels of work
        for (int mesh = 0; mesh <= static_cast<int>(engine::PrimitiveMesh::Cone); ++mesh)
            for (int look = 0; look < 3; ++look) {
                engine::SceneObject& o = world.CreateObject("Warm-up mesh");
                o.transform().SetPosition({static_cast<float>(mesh - 4) * 0.6f, static_cast<float>(look - 1), 6.0f});
                o.transform().SetLocalScale(look == 2 ? engine::Vector3{-0.4f, 0.4f, 0.4f}
                                                      : engine::Vector3{0.4f, 0.4f, 0.4f});
                auto* r = o.AddComponent<engine::MeshRenderer>();
                r->mesh = static_cast<engine::PrimitiveMesh>(mesh);
                r->material()->SetColor({0.8f, 0.5f, 0.3f, look == 1 ? 0.5f : 1.0f});
            }
        engine::SceneObject& ribbon = world.CreateObject("Warm-up ribbon");
        auto* line = ribbon.AddComponent<engine::LineRenderer>();
        line->SetPositionCount(3);
        for (int i = 0; i < 3; ++i) line->SetPosition(i, {static_cast<float>(i) - 1.0f, -1.5f, 5.0f});
        p_renderer.RenderFrame(world, world.GetSystem<engine::RenderSystem>());
    }
    glFinish();  // the compiles happen here, behind the loading screen
}

// A hidden page or a lost context holds the game: no steps, no drawing, no sound.
bool Held(const BrowserGame& p_game) { return p_game.hidden || p_game.contextLost; }

// The game screen takes the canvas's shape, its layout the safe area.
void FollowCanvas(BrowserGame& game) {
    const platform::WebCanvas& canvas = *game.canvas;
    if (canvas.gameWidth() != engine::Screen::width() || canvas.gameHeight() != engine::Screen::height())
        game.session->SetScreen(canvas.gameWidth(), canvas.gameHeight());
    const float* insets = canvas.safeInsets();
    engine::Screen::SetSafeInsets(insets[0], insets[1], insets[2], insets[3]);
}

void Step(BrowserGame& game) {
    const double now = emscripten_get_now() / 1000.0;
    if (Held(game)) {
        game.lastSeconds = now;  // the time away is no frame's dt
        return;
    }
    // As in the window, --fps N (?fps=N) steps by 1/N for plays that must come out the same.
    const float dt = game.options.fpsGiven
                         ? 1.0f / static_cast<float>(game.options.fps)
                         : std::clamp(static_cast<float>(now - game.lastSeconds), 0.0f, kLongestFrame);
    game.lastSeconds = now;

    if (game.canvas->Layout()) {
        game.renderer->SetTargetSize(game.canvas->drawWidth(), game.canvas->drawHeight());
        FollowCanvas(game);
    }
    GameSession& session = *game.session;
    game.touch.Drain([&session](const platform::PointerEvent& e) {
        const engine::Vector2 at = GameSession::ScreenToPlay(e.position);
        switch (e.kind) {
            case platform::PointerEvent::Kind::Down: session.PointerDown(e.pointer, at); break;
            case platform::PointerEvent::Kind::Move: session.PointerMove(e.pointer, at); break;
            case platform::PointerEvent::Kind::Up: session.PointerUp(e.pointer); break;
            case platform::PointerEvent::Kind::Cancel: session.PointerCancel(e.pointer); break;
        }
    });
    if (game.watch)
        game.watch->Frame();
    else
        session.Step(dt);  // draws in the world's render phase
    StoreIfSaved(game);

    if (!game.drawnOnce) {
        game.drawnOnce = true;
        // Page time: milliseconds since the page was requested.
        const double now = emscripten_get_now();
        std::printf(
            "hairwhip: first frame at %.0f ms (the game's start at %.0f ms; context and renderer %.0f ms, start "
            "screen %.0f ms, the level prepared %.0f ms, first frame %.0f ms)\n",
            now, game.startedMs, game.rendererMs - game.startedMs, game.sessionMs - game.rendererMs,
            game.preparedMs - game.sessionMs, now - game.preparedMs);
        std::fflush(stdout);
        hw_first_frame_drawn();
    }
    const bool shown = session.resultScreenShown();
    if (shown && !game.resultShown) PrintSummary(session);
    if (shown != game.resultShown && !RunningUnderNode()) {
        const auto& run = session.race().lastRun();
        hw_offer_share(shown && run ? RunToShareText(*run).c_str() : nullptr);
    }
    game.resultShown = shown;
    if ((game.options.input || game.options.watch) && session.Done()) {
        End(game);
        PrintSummary(session);
    }
}

// The level's load done ahead, behind the loading screen: its files parsed, its assets loaded,
// its sounds composed and uploaded. Pressing PLAY then only builds it, in a frame short enough
// not to slow the game (the level's music alone is nearly two minutes of samples to mix and to
// hand to WebAudio).
void PrepareLevel(BrowserGame& p_game) {
    try {
        for (const auto& asset : engine::SceneFile::Prepare(DefaultContentDir() / kLevelSceneFile))
            if (const auto* clip = dynamic_cast<const engine::AudioClip*>(asset.get()); clip && p_game.speakers)
                p_game.speakers->Prepare(*clip);
    } catch (const engine::LoadError&) {
        // The level's own load says what is wrong, as it would have without this.
    }
}

int Fail(int p_code, const std::string& p_message) {
    std::fprintf(stderr, "hairwhip: %s\n", p_message.c_str());
    hw_show_failure(("HairWhip cannot go on: " + p_message).c_str());
    return p_code;
}

void Frame(void* p_game) {
    auto& game = *static_cast<BrowserGame*>(p_game);
    if (game.over) return;
    try {
        Step(game);
    } catch (const std::exception& e) {
        // A file that cannot be read mid-play: say so on the page, keep what is stored.
        Fail(1, e.what());
        try {
            End(game);
        } catch (const std::exception&) {}
        emscripten_cancel_main_loop();
    }
}

void SetHeld(BrowserGame& p_game, bool p_wasHeld, const char* p_why) {
    const bool held = Held(p_game);
    if (held == p_wasHeld) return;
    if (p_game.speakers) p_game.speakers->SetPaused(held);
    hw_suspend_sound(held ? 1 : 0);
    engine::Log::Note(std::string(held ? "paused: " : "resumed: ") + p_why, "Browser");
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* p_event, void* p_game) {
    auto& game = *static_cast<BrowserGame*>(p_game);
    const bool was = Held(game);
    game.hidden = p_event->hidden != 0;
    SetHeld(game, was, game.hidden ? "the page is hidden" : "the page is shown");
    return EM_FALSE;
}

EM_BOOL OnContextLost(int, const void*, void* p_game) {
    auto& game = *static_cast<BrowserGame*>(p_game);
    const bool was = Held(game);
    game.contextLost = true;
    // The renderer's GL objects went with the context. It goes now, while the lost context takes
    // its deletes silently (on the restored one they would be errors), and is made again when
    // the context is back.
    game.session->world().GetSystem<engine::RenderSystem>().SetBackend(nullptr);
    game.renderer.reset();
    SetHeld(game, was, "the GL context was lost");
    return EM_TRUE;  // the browser may give the context back
}

EM_BOOL OnContextRestored(int, const void*, void* p_game) {
    auto& game = *static_cast<BrowserGame*>(p_game);
    game.canvas->MakeCurrent();
    // The loss is reported once by glGetError; the new renderer starts with none.
    while (glGetError() != GL_NO_ERROR) continue;
    std::string error;
    game.renderer = MakeRenderer(*game.canvas, error);
    if (!game.renderer) {
        Fail(1, "the renderer cannot start again after the GL context came back: " + error);
        End(game);
        emscripten_cancel_main_loop();
        return EM_TRUE;
    }
    game.session->world().GetSystem<engine::RenderSystem>().SetBackend(game.renderer.get());
    const bool was = Held(game);
    game.contextLost = false;
    SetHeld(game, was, "the GL context was restored");
    return EM_TRUE;
}

}  // namespace

bool RunningUnderNode() { return hw_under_node() != 0; }

namespace {

void Start(const Options& p_options) {
    auto game = std::make_unique<BrowserGame>();
    game->startedMs = emscripten_get_now();
    game->options = p_options;
    if (game->options.headless || game->options.screenshot)
        engine::Log::Info("--headless and --screenshot are for node and native runs; the page plays in its canvas",
                          "Browser");
    game->options.headless = false;
    game->options.screenshot.reset();
    game->options.dataDir = kDataDir;  // kept in IndexedDB by web/pre.js
    engine::AssetDatabase::SetRoot(kContentRoot);

    std::string error;
    game->canvas = platform::WebCanvas::Create(game->options.msaa, error);
    if (!game->canvas) throw std::runtime_error(error);
    game->renderer = MakeRenderer(*game->canvas, error);
    if (!game->renderer) throw std::runtime_error("the renderer cannot start: " + error);
    WarmRenderer(*game->renderer);
    game->rendererMs = emscripten_get_now();
    // The page's sound starts silent; browsers let it play from the first touch (WebInput).
    std::string soundError;
    game->speakers = platform::OpenAlAudioDevice::OpenDefault(soundError);
    game->session = std::make_unique<GameSession>(game->options, game->speakers.get());
    game->sessionMs = emscripten_get_now();
    PrepareLevel(*game);
    game->preparedMs = emscripten_get_now();
    if (!game->speakers) engine::Log::Note("no sound (" + soundError + "); playing silently", "Browser");
    game->session->world().GetSystem<engine::RenderSystem>().SetBackend(game->renderer.get());
    game->store = dynamic_cast<const engine::MemorySettingsStore*>(&game->session->store());
    if (game->store) game->stored = game->store->values();
    if (game->options.watch) {
        BrowserGame* self = game.get();
        game->watch = std::make_unique<WatchPlayer>(
            *game->session,
            [self]() -> GameSession& {
                self->session.reset();  // its sources go before the new session's
                self->session = std::make_unique<GameSession>(self->options, self->speakers.get());
                self->session->world().GetSystem<engine::RenderSystem>().SetBackend(self->renderer.get());
                self->store = dynamic_cast<const engine::MemorySettingsStore*>(&self->session->store());
                return *self->session;
            },
            false);
    }
    // A watched run keeps the shape it was played on; a play takes the page's.
    if (game->watch) {
        game->canvas->KeepShape(engine::Screen::width(), engine::Screen::height());
        game->canvas->Layout();
        game->renderer->SetTargetSize(game->canvas->drawWidth(), game->canvas->drawHeight());
    }
    FollowCanvas(*game);
    game->input = std::make_unique<platform::WebInput>(game->touch, *game->canvas);
    game->lastSeconds = emscripten_get_now() / 1000.0 - 1.0 / 60.0;

    // The page lives until it is closed: so does the game.
    g_game = game.release();
    emscripten_set_visibilitychange_callback(g_game, EM_FALSE, OnVisibility);
    emscripten_set_webglcontextlost_callback("#canvas", g_game, EM_FALSE, OnContextLost);
    emscripten_set_webglcontextrestored_callback("#canvas", g_game, EM_FALSE, OnContextRestored);
    emscripten_set_main_loop_arg(Frame, g_game, 0, 1);
}

}  // namespace

int RunInBrowser(const Options& p_options) {
    // Emscripten's main loop leaves Start by a JavaScript exception that no C++ catch takes.
    try {
        Start(p_options);
    } catch (const InputError& e) {
        return Fail(2, e.what());
    } catch (const engine::LoadError& e) {
        return Fail(2, e.what());
    } catch (const std::exception& e) {
        return Fail(1, e.what());
    }
    return 0;
}

}  // namespace app

// For tests that touch the page in step with the game: the game time in seconds (-1 before the
// game has started).
extern "C" EMSCRIPTEN_KEEPALIVE double hairwhip_game_time() {
    return app::g_game ? app::g_game->session->world().timeAsDouble() : -1.0;
}

// For the page (pagehide) and tests: ends the play as a quit does (the recording written, the
// coin total stored) and prints the summary.
// For the start screen's toggle: the ghost of the best run on (from the next run) or off (at once).
extern "C" EMSCRIPTEN_KEEPALIVE void hairwhip_set_ghost(int p_on) {
    if (app::g_game) app::g_game->session->race().SetGhostShown(app::g_game->session->world(), p_on != 0);
}

// For the page's bar while a run is watched: 0 pause or go on, 1 the next speed, 2 restart,
// 3 seek by p_seconds.
extern "C" EMSCRIPTEN_KEEPALIVE void hairwhip_watch(int p_op, double p_seconds) {
    if (!app::g_game || !app::g_game->watch || app::g_game->over) return;
    app::WatchPlayer& watch = *app::g_game->watch;
    switch (p_op) {
        case 0: watch.TogglePause(); break;
        case 1: watch.NextSpeed(); break;
        case 2: watch.Restart(); break;
        case 3: watch.Seek(p_seconds); break;
        default: break;
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE void hairwhip_quit() {
    if (!app::g_game || app::g_game->over) return;
    app::End(*app::g_game);
    app::PrintSummary(*app::g_game->session);
}
