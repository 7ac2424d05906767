#pragma once
// Screens as the game's scenes hold them, for the screen tests: a 1080 x 1920 screen, a canvas
// with a CanvasScaler (reference 1080 x 1920), a main camera at the origin looking along +z, the
// analytics component over a recording publisher SDK, an in-memory settings store, the object
// pools with a coin image (RectTransform + Image, anchored at the lower-left corner) at pool index
// 0, the coin wallet and the sound player over a recording audio device. Model templates are
// built here the way a screen's content is authored; controllers get their editor fields by
// their registered names, as a scene file sets them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/object_pool.h"
#include "core/object_pool_manager.h"
#include "core/object_pooler.h"
#include "core/vrex_manager.h"
#include "engine/audio/null_audio_device.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/serialization_context.h"
#include "engine/scene/world.h"
#include "engine/services/log.h"
#include "engine/services/publisher_sdk.h"
#include "engine/services/random.h"
#include "engine/services/settings_store.h"
#include "engine/ui/ui.h"
#include "support/sound_player_setup.h"
#include "ui/coins_manager.h"
#include "ui/framework/mvc_ui_model.h"

namespace ui_test {

struct RectSpec {
    engine::Vector2 anchorMin{0.5f, 0.5f};
    engine::Vector2 anchorMax{0.5f, 0.5f};
    engine::Vector2 anchoredPosition;
    engine::Vector2 sizeDelta{100, 100};
};

inline RectSpec Stretch() { return {{0, 0}, {1, 1}, {0, 0}, {0, 0}}; }

// Forwards to another SDK and first lets a test look at the game at the moment of each report.
class WatchedSdk final : public engine::PublisherSdk {
public:
    WatchedSdk(engine::PublisherSdk& p_inner, std::function<void(const std::string&)> p_onReport)
        : m_inner(p_inner), m_onReport(std::move(p_onReport)) {}
    void Setup() override { m_inner.Setup(); }
    void MissionStarted(std::int32_t p_mission, const engine::ParamMap& p_params) override {
        m_onReport("MissionStarted");
        m_inner.MissionStarted(p_mission, p_params);
    }
    void MissionCompleted(const engine::ParamMap& p_params) override {
        m_onReport("MissionCompleted");
        m_inner.MissionCompleted(p_params);
    }
    void MissionFailed(const engine::ParamMap& p_params) override {
        m_onReport("MissionFailed");
        m_inner.MissionFailed(p_params);
    }

private:
    engine::PublisherSdk& m_inner;
    std::function<void(const std::string&)> m_onReport;
};

// Counts raises of a static event without payload.
struct RaiseCounter {
    int count = 0;
    void OnRaised() { ++count; }
};

// The framework parts every model template has.
struct TemplateParts {
    engine::SceneObject* root = nullptr;
    engine::SceneObject* display = nullptr;
    engine::Image* cover = nullptr;
};

class ScreensTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;
    // The cover's authored colour: only its alpha may change.
    static constexpr engine::Color kCoverColor{0.1f, 0.2f, 0.3f, 1.0f};

    ScreensTest() {
        engine::Screen::SetSize(1080, 1920);
        m_previousStore = engine::SettingsStore::SetCurrent(&store);
        m_previousSdk = engine::PublisherSdk::SetCurrent(&sdk);
        engine::AudioDevice::SetCurrent(&audio);
        engine::Random::InitState(1234);
        BuildCoinTemplate();
    }
    ~ScreensTest() override {
        engine::PublisherSdk::SetCurrent(m_previousSdk);
        engine::SettingsStore::SetCurrent(m_previousStore);
        engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
    }

    // ---- Scene content -----------------------------------------------------------------------

    // The scene singletons (they survive scene loads): recycler, pools, wallet, sound player.
    void AddSingletons() {
        world.CreateObject("Recycler").AddComponent<Tobrisk::ObjectPooling::ObjectPool>();
        engine::SceneObject& pools = world.CreateObject("Pools");
        pools.SetActive(false);
        poolManager = pools.AddComponent<Tobrisk::ObjectPooling::ObjectPoolManager>();
        auto* coinPooler =
            world.CreateObject("Coin Pooler", &pools.transform()).AddComponent<Tobrisk::ObjectPooling::ObjectPooler>();
        coinPooler->objectToPool = {coinTemplate};
        poolManager->objectPoolers = {coinPooler};
        pools.SetActive(true);
        world.CreateObject("Coins").AddComponent<CoinsManager>();
        test_support::SoundPlayerSetup sound;
        sound.channelClips = true;
        test_support::AddSoundPlayer(world, sound);
    }

    // What every screen scene holds besides the singletons: camera, analytics, canvas.
    void AddSceneServices() {
        engine::SceneObject& cam = world.CreateObject("Main Camera");
        cam.SetTag(engine::Camera::kMainCameraTag);
        camera = cam.AddComponent<engine::Camera>();
        world.CreateObject("Analytics").AddComponent<VrexManager>();
        canvasObject = &world.CreateObject("Canvas");
        canvas = canvasObject->AddComponent<engine::Canvas>();
        scaler = canvasObject->AddComponent<engine::CanvasScaler>();
        scaler->referenceResolution = {1080, 1920};
    }

    // A controller on a new object, its editor fields set before it becomes active.
    template <class Controller>
    Controller& PlaceController(const std::string& p_name, const char* p_templateField, engine::Object* p_template) {
        engine::SceneObject& o = world.CreateObject(p_name);
        o.SetActive(false);
        auto* controller = o.AddComponent<Controller>();
        SetField(*controller, "_canvas", "ref", canvas);
        SetField(*controller, p_templateField, "ref", p_template);
        o.SetActive(true);
        return *controller;
    }

    // Sets a registered field as a scene file does; a reference value resolves to p_ref.
    void SetField(engine::Component& p_component, const std::string& p_field, const nlohmann::json& p_value,
                  engine::Object* p_ref = nullptr) {
        OneReference refs(p_ref);
        for (const engine::TypeInfo* t = &p_component.GetType(); t; t = t->base) {
            for (const engine::FieldInfo& f : t->fields) {
                if (f.name != p_field) continue;
                f.access->Load(t->self(&p_component), p_value, refs);
                return;
            }
        }
        ADD_FAILURE() << p_component.GetType().name << " has no field " << p_field;
    }

    // ---- Templates ---------------------------------------------------------------------------

    engine::SceneObject& TemplateRect(const std::string& p_name, engine::SceneObject& p_parent,
                                      const RectSpec& p_spec) {
        engine::SceneObject& o = world.CreateTemplate(p_name, &p_parent.transform());
        auto* rect = o.AddComponent<engine::RectTransform>();
        rect->SetAnchors(p_spec.anchorMin, p_spec.anchorMax);
        rect->SetSizeDelta(p_spec.sizeDelta);
        rect->SetAnchoredPosition(p_spec.anchoredPosition);
        return o;
    }

    // Root (canvas group + model), display root and black cover, all spanning the canvas; the
    // cover lies on top and lets pointers through.
    template <class Model>
    Model& ModelTemplate(const std::string& p_name, TemplateParts& r_parts) {
        engine::SceneObject& root = world.CreateTemplate(p_name);
        auto* rootRect = root.AddComponent<engine::RectTransform>();
        rootRect->SetAnchors({0, 0}, {1, 1});
        rootRect->SetSizeDelta({0, 0});
        root.AddComponent<engine::CanvasGroup>();
        auto* model = root.AddComponent<Model>();
        engine::SceneObject& display = TemplateRect("Display", root, Stretch());
        auto* cover = TemplateRect("BlackScreen", root, Stretch()).AddComponent<engine::Image>();
        cover->color = kCoverColor;
        cover->raycastTarget = false;
        model->parentDisplay = &display.transform();
        model->blackScreen = cover;
        r_parts = {&root, &display, cover};
        return *model;
    }

    engine::Button& TemplateButton(const std::string& p_name, engine::SceneObject& p_parent, engine::Vector2 p_at) {
        engine::SceneObject& o = TemplateRect(p_name, p_parent, {{0.5f, 0.5f}, {0.5f, 0.5f}, p_at, {400, 150}});
        o.AddComponent<engine::Image>();
        return *o.AddComponent<engine::Button>();
    }

    // ---- Reading the live screens ------------------------------------------------------------

    // The canvas child carrying a model of class M (the model copy); the last one when several.
    template <class M>
    M* LiveModel() const {
        M* found = nullptr;
        for (engine::Transform* child : canvasObject->transform().children())
            if (M* m = child->sceneObject().GetComponent<M>()) found = m;
        return found;
    }

    static bool Shown(const Tobrisk::UI::MVCUIModel& p_model) {
        return p_model.parentDisplay->sceneObject().activeInHierarchy();
    }

    std::vector<engine::SdkCall> Reports(const std::string& p_kind) const {
        std::vector<engine::SdkCall> out;
        for (const engine::SdkCall& call : sdk.calls())
            if (call.kind == p_kind) out.push_back(call);
        return out;
    }

    std::size_t Sounds(const std::string& p_kind, const std::string& p_clip) const {
        std::size_t n = 0;
        for (const engine::AudioCall& call : audio.calls())
            if (call.kind == p_kind && call.clip == p_clip) ++n;
        return n;
    }

    std::size_t LogLines(engine::LogLevel p_level, const std::string& p_part) const {
        std::size_t n = 0;
        for (const auto& r : log.records())
            if (r.level == p_level && r.message.find(p_part) != std::string::npos) ++n;
        return n;
    }

    // ---- Input and time ----------------------------------------------------------------------

    // Presses and releases at the button's centre (canvas world space is screen pixels), then
    // runs the frame that delivers the click.
    void Click(const engine::Button& p_button) {
        const auto corners = p_button.GetComponent<engine::RectTransform>()->GetWorldCorners();
        const engine::Vector2 at{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
        events.PointerDown(0, at);
        events.PointerUp(0, at);
        Step();
    }

    void Step(int p_frames = 1) {
        for (int i = 0; i < p_frames; ++i) world.Step(kDt);
    }
    // Frames until game time has reached p_time (within half a frame).
    void RunUntil(double p_time) {
        while (world.timeAsDouble() + kDt * 0.5 < p_time) world.Step(kDt);
    }

    engine::MemorySettingsStore store;
    engine::RecordingPublisherSdk sdk;
    engine::NullAudioDevice audio;
    engine::LogCapture log;
    engine::World world;
    engine::EventSystem& events = world.GetSystem<engine::EventSystem>();
    engine::SceneObject* coinTemplate = nullptr;
    Tobrisk::ObjectPooling::ObjectPoolManager* poolManager = nullptr;
    engine::Camera* camera = nullptr;
    engine::SceneObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::CanvasScaler* scaler = nullptr;

private:
    class OneReference final : public engine::LoadContext {
    public:
        explicit OneReference(engine::Object* p_target) : m_target(p_target) {}
        engine::Object* ResolveReference(const nlohmann::json&) override { return m_target; }
        std::shared_ptr<engine::Asset> LoadAsset(const std::string& p_path) override { Fail("no asset " + p_path); }

    private:
        engine::Object* m_target;
    };

    void BuildCoinTemplate() {
        coinTemplate = &world.CreateTemplate("CoinMini");
        auto* rect = coinTemplate->AddComponent<engine::RectTransform>();
        rect->SetAnchors({0, 0}, {0, 0});
        rect->SetSizeDelta({40, 40});
        coinTemplate->AddComponent<engine::Image>();
    }

    engine::SettingsStore* m_previousStore = nullptr;
    engine::PublisherSdk* m_previousSdk = nullptr;
};

}  // namespace ui_test
