#include "app/headless_runner.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/autoplay_bot.h"
#include "app/game_level.h"
#include "app/input_script.h"
#include "engine/audio/null_audio_device.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/services/log.h"
#include "engine/services/publisher_sdk.h"
#include "engine/services/random.h"
#include "engine/services/settings_store.h"
#include "engine/services/trace.h"
#include "engine/timeline/playable_director.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "platform/gl/gl_context.h"
#include "platform/gl/gl_renderer.h"
#include "ui/post_game_ui_model.h"

namespace app {
namespace {

constexpr int kScreenWidth = 1080;
constexpr int kScreenHeight = 1920;
constexpr engine::Vector2 kFingerStart{540, 700};

// Hears the end of the end scene.
struct EndWatch {
    EndWatch() { EndSceneDirectorController::OnEndSceneFinish.Subscribe<&EndWatch::OnEndSceneFinish>(this); }
    ~EndWatch() { EndSceneDirectorController::OnEndSceneFinish.Unsubscribe<&EndWatch::OnEndSceneFinish>(this); }
    EndWatch(const EndWatch&) = delete;
    EndWatch& operator=(const EndWatch&) = delete;
    void OnEndSceneFinish(bool p_win) { win = p_win; }
    std::optional<bool> win;
};

template <class T>
struct CurrentScope {
    T* previous;
    explicit CurrentScope(T& p_service) : previous(T::SetCurrent(&p_service)) {}
    ~CurrentScope() { T::SetCurrent(previous); }
};

struct DeviceScope {
    explicit DeviceScope(engine::AudioDevice& p_device) { engine::AudioDevice::SetCurrent(&p_device); }
    ~DeviceScope() { engine::AudioDevice::SetCurrent(nullptr); }
};

engine::Button* FindButton(const engine::World& p_world, const std::string& p_name) {
    engine::Button* found = nullptr;
    p_world.ForEachObject(
        [&](engine::SceneObject& o) {
            if (!found && o.name() == p_name) found = o.GetComponent<engine::Button>();
        },
        false);
    return found;
}

bool ResultScreenShown(const engine::World& p_world) {
    const auto* screen = p_world.FindFirstActive<Velmora::UI::PostGameUIModel>();
    if (!screen) return false;
    return (screen->SuccessSplashScreen && screen->SuccessSplashScreen->activeSelf()) ||
           (screen->FailSplashScreen && screen->FailSplashScreen->activeSelf());
}

int PlayedEndScene(const GameLevel& p_level) {
    if (!p_level.endScene || !p_level.endScene->director()) return -1;
    const auto& held = p_level.endScene->director()->playableAsset();
    for (std::size_t i = 0; i < p_level.endScenes.size(); ++i)
        if (held && p_level.endScenes[i] == held) return static_cast<int>(i);
    return -1;
}

// An offscreen frame drawn on demand; absent when no EGL display can be had.
class Screenshot {
public:
    explicit Screenshot(std::filesystem::path p_path) : m_path(std::move(p_path)) {
        std::string error;
        m_context = platform::GlContext::CreateHeadless({kScreenWidth, kScreenHeight}, error);
        if (!m_context) {
            engine::Log::Error("no screenshot: " + error, "HeadlessRunner");
            return;
        }
        m_renderer = std::make_unique<platform::GlRenderer>();
        if (!m_renderer->Init({}, error)) {
            engine::Log::Error("no screenshot: " + error, "HeadlessRunner");
            m_renderer.reset();
            m_context.reset();
        }
    }
    ~Screenshot() {
        m_renderer.reset();  // before its context
        m_context.reset();
    }
    Screenshot(const Screenshot&) = delete;
    Screenshot& operator=(const Screenshot&) = delete;

    bool taken() const { return m_taken; }
    // Draws the world as it stands and writes the PNG.
    void Take(engine::World& p_world) {
        m_taken = true;
        if (!m_renderer) return;
        auto& render = p_world.GetSystem<engine::RenderSystem>();
        render.SetBackend(m_renderer.get());
        render.OnRender(p_world);
        render.SetBackend(nullptr);
        if (m_context->ReadPixelsToPng(m_path.string()))
            engine::Log::Info("screenshot written to " + m_path.string(), "HeadlessRunner");
    }

private:
    std::filesystem::path m_path;
    std::unique_ptr<platform::GlContext> m_context;
    std::unique_ptr<platform::GlRenderer> m_renderer;
    bool m_taken = false;
};

}  // namespace

std::string RunSummary::ToJson(bool p_withWall) const {
    // Ordered as documented; rounded so that the line reads well and compares exactly.
    auto round = [](double p_value, double p_scale) { return std::round(p_value * p_scale) / p_scale; };
    nlohmann::ordered_json j;
    j["outcome"] = outcome;
    j["endScene"] = endScene;
    j["hairLength"] = round(hairLength, 1e4);
    j["coinsAdded"] = coinsAdded;
    j["coinsTotal"] = coinsTotal;
    j["frames"] = frames;
    j["simulatedSeconds"] = round(simulatedSeconds, 1e4);
    if (p_withWall) j["wallSeconds"] = round(wallSeconds, 1e3);
    return j.dump();
}

RunSummary RunHeadless(const Options& p_options) {
    const auto wallStart = std::chrono::steady_clock::now();
    std::optional<InputScript> script;
    if (p_options.input) script = LoadInputScript(*p_options.input);

    engine::Random::InitState(p_options.seed);
    engine::Screen::SetSize(kScreenWidth, kScreenHeight);
    std::optional<engine::TraceFile> trace;
    if (p_options.trace) trace.emplace(*p_options.trace);
    engine::FileSettingsStore store(engine::FileSettingsStore::DefaultPath());
    CurrentScope<engine::SettingsStore> storeScope(store);
    engine::LocalPublisherSdk sdk(engine::LocalPublisherSdk::DefaultPath());
    CurrentScope<engine::PublisherSdk> sdkScope(sdk);
    engine::NullAudioDevice audio;
    audio.SetRecording(false);
    DeviceScope deviceScope(audio);
    std::optional<Screenshot> screenshot;
    if (p_options.screenshot) screenshot.emplace(*p_options.screenshot);

    const std::int32_t coinsBefore = store.GetInt("CoinsCount");
    EndWatch end;
    GameLevel level;
    AutoplayBot bot;
    RunSummary summary;
    {
        engine::World world;
        RegisterContentScenes(world, {.onLevelLoaded = [&level](const GameLevel& p_level) { level = p_level; }});
        auto& events = world.GetSystem<engine::EventSystem>();
        const float dt = 1.0f / static_cast<float>(p_options.fps);

        if (!world.LoadSceneNow(kLaunchSceneName)) engine::Log::Error("\"Launch\" did not load", "HeadlessRunner");
        world.Step(dt);  // the start screen creates its view
        if (engine::Button* start = FindButton(world, kStartButtonName)) {
            start->Press();
        } else {
            engine::Log::Error("the start screen has no button \"StartButton\"", "HeadlessRunner");
        }

        bool fingerDown = false;
        engine::Vector2 finger = kFingerStart;
        std::size_t nextEvent = 0;
        while (world.timeAsDouble() + dt * 0.5 < p_options.maxSeconds) {
            const double now = world.timeAsDouble();
            if (script) {
                for (; nextEvent < script->events.size() && script->events[nextEvent].time <= now + dt * 0.5; ++nextEvent) {
                    const InputEvent& e = script->events[nextEvent];
                    switch (e.kind) {
                        case InputEvent::Kind::Down:
                            finger = e.value;
                            events.PointerDown(e.pointer, finger);
                            break;
                        case InputEvent::Kind::Drag:
                            finger += e.value;  // the script gives movements; the events take positions
                            events.PointerMove(e.pointer, finger);
                            break;
                        case InputEvent::Kind::Up:
                            events.PointerUp(e.pointer, finger);
                            break;
                        case InputEvent::Kind::Press:
                            if (engine::Button* button = FindButton(world, e.button)) {
                                button->Press();
                            } else {
                                engine::Log::Warning("no active button \"" + e.button + "\" to press at " +
                                                         std::to_string(e.time) + " s",
                                                     "HeadlessRunner");
                            }
                            break;
                    }
                }
            } else if (level.player) {
                const BotAction action = bot.Decide(level, p_options.fps, world.timeAsDouble());
                if (action.hold && !fingerDown) {
                    finger = kFingerStart;
                    events.PointerDown(0, finger);
                    fingerDown = true;
                } else if (action.hold && action.dragPixels != 0) {
                    finger.x += action.dragPixels;
                    events.PointerMove(0, finger);
                } else if (!action.hold && fingerDown) {
                    events.PointerUp(0, finger);
                    fingerDown = false;
                }
            }
            world.Step(dt);
            if (screenshot && !screenshot->taken() && p_options.screenshotAt > 0 &&
                world.timeAsDouble() + dt * 0.5 >= p_options.screenshotAt)
                screenshot->Take(world);
            if (end.win && ResultScreenShown(world)) break;
        }
        if (screenshot && !screenshot->taken()) screenshot->Take(world);

        summary.outcome = !end.win ? "unfinished" : (*end.win ? "victory" : "defeat");
        summary.endScene = end.win ? PlayedEndScene(level) : -1;
        summary.hairLength = level.hair ? level.hair->normalizedLength() : 0.0f;
        summary.frames = world.frameCount();
        summary.simulatedSeconds = world.timeAsDouble();
    }
    summary.coinsTotal = store.GetInt("CoinsCount");
    summary.coinsAdded = summary.coinsTotal - coinsBefore;
    store.Save();
    summary.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return summary;
}

}  // namespace app
