/*
 * Builds the launch screen and the playable level in code, placing scene objects in the given
 * world and creating clips, timelines and materials as it goes. Small helpers make boxes, looks
 * and screen templates, while EditorFields fills private component fields through the reflection
 * tables by turning live objects into short text references and resolving them again during the
 * load. The level is laid down in dependency order: services first, then camera and input, the
 * player, the runway, and finally the optional looks and screens. BuildLevel records what it made
 * in a DemoLevel, so callers can reach the parts without searching the world.
 */
#include "app/demo_level.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/object_pool_returner.h"
#include "core/object_pooler.h"
#include "core/velmora_pool.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/follow_camera.h"
#include "engine/render/follow_offset.h"
#include "engine/render/particle_effect.h"
#include "engine/scene/serialization_context.h"
#include "engine/timeline/playable_director.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/text.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "level/ending_area_trigger.h"
#include "level/men_animation.h"
#include "ui/game_start_ui_controller.h"
#include "ui/game_start_ui_model.h"
#include "ui/in_game_ui_controller.h"
#include "ui/in_game_ui_model.h"
#include "ui/post_game_ui_controller.h"
#include "ui/post_game_ui_model.h"

namespace app {

namespace {

using engine::SceneObject;
using engine::Vector3;

// Sets editor fields by their registered names, as the scene reader does, so that private
// fields are set the way content sets them. A field the component does not register stops the
// load with an error naming the component and the field.
class EditorFields final : public engine::LoadContext {
public:
    // A JSON value cannot hold a pointer, so the object goes into a list and its index becomes the
    // value. The third object passed in yields "ref:2", which ResolveReference turns back into the
    // same pointer. The string means something only to the EditorFields that made it.
    nlohmann::json Ref(engine::Object& p_object) {
        m_objects.push_back(&p_object);
        return "ref:" + std::to_string(m_objects.size() - 1);
    }
    // Works like Ref but with a separate list, so "ref:0" and "asset:0" can both exist. The list
    // keeps a share of the asset, which stays alive at least as long as this context.
    nlohmann::json Asset(std::shared_ptr<engine::Asset> p_asset) {
        m_assets.push_back(std::move(p_asset));
        return "asset:" + std::to_string(m_assets.size() - 1);
    }
    // A colour is written as an array of four numbers in the order r, g, b, a.
    static nlohmann::json Color(engine::Color p_color) { return {p_color.r, p_color.g, p_color.b, p_color.a}; }
    // The keys are the member names of HairColor, so the nested value is matched by name, like the
    // outer fields.
    static nlohmann::json Hair(const HairColor& p_color) {
        return {{"MainColor", Color(p_color.MainColor)}, {"EmissionColor", Color(p_color.EmissionColor)}};
    }

    // p_fields: {"fieldName": value, ...}.
    void Set(engine::Component& p_component, const nlohmann::json& p_fields) {
        // nlohmann::json keeps object keys sorted, so fields load in alphabetical order and not in
        // the order the caller wrote them. No field may depend on another having been loaded
        // before it.
        for (auto it = p_fields.begin(); it != p_fields.end(); ++it) {
            // Fields loaded before the failing one have already been written to the component.
            if (!SetOne(p_component, it.key(), it.value()))
                Fail(p_component.GetType().name + " on \"" + p_component.name() + "\" has no field " + it.key());
        }
    }

    // Skips the four characters of "ref:" and reads the rest as an index, so "ref:12" gives entry
    // 12. Text without a number makes stoul throw, and an index beyond the list makes at() throw,
    // so a bad reference does not turn into a null pointer.
    engine::Object* ResolveReference(const nlohmann::json& p_value) override {
        return m_objects.at(std::stoul(p_value.get<std::string>().substr(4)));
    }
    // The path is one of the strings made by Asset, not a file name. The prefix "asset:" is six
    // characters long, hence the different offset from ResolveReference.
    std::shared_ptr<engine::Asset> LoadAsset(const std::string& p_path) override {
        return m_assets.at(std::stoul(p_path.substr(6)));
    }

private:
    // Returns false instead of failing, so that Set can report the component and field together.
    // The value itself is converted by the field's accessor, which calls back into this context
    // for references and assets.
    bool SetOne(engine::Component& p_component, std::string_view p_field, const nlohmann::json& p_value) {
        // The search starts at the component's own type and climbs to its bases, so inherited
        // fields can be set too. If a derived type and a base register the same name, the derived
        // one wins.
        for (const engine::TypeInfo* t = &p_component.GetType(); t; t = t->base)
            for (const engine::FieldInfo& f : t->fields)
                if (f.name == p_field) {
                    // The accessor belongs to the type that registered the field, so the component
                    // is first passed through that type's self() to get the pointer the accessor
                    // works on.
                    f.access->Load(t->self(&p_component), p_value, *this);
                    return true;
                }
        return false;
    }

    // Neither list ever shrinks or reorders, which keeps every index already handed out valid. The
    // object pointers are not owned.
    std::vector<engine::Object*> m_objects;
    std::vector<std::shared_ptr<engine::Asset>> m_assets;
};

// Each action has its own trigger, reachable from any state, so a hit or a fall can interrupt a
// run or a whip. Whip, cancel and hit return to idle by exit time; if "moving" is still true, idle
// then passes straight on to run. Fall_Anim has no transition of its own, so only another trigger
// leaves it.
std::shared_ptr<engine::AnimatorController> PlayerController() {
    auto whip = std::make_shared<engine::AnimationClip>("Whip_Anim", kWhipClipLength);
    // Events and parameters are plain strings that the compiler cannot check. Renaming one here
    // means renaming it where it is received or set.
    whip->AddEvent(kWhipSwingTime, "OnWhipAnimSwing");
    whip->AddEvent(kWhipHitTime, "OnWhipAnimHit");
    whip->AddEvent(kWhipEndTime, "OnWhipAnimEnd");
    return engine::AnimatorController::Builder("Player")
        .AddBool("moving")
        .AddTrigger("whip")
        .AddTrigger("whipCancel")
        .AddTrigger("fall")
        .AddTrigger("hit")
        .AddState("Idle_Anim", std::make_shared<engine::AnimationClip>("Idle", 1.0f, true))
        .AddState("Run_Anim", std::make_shared<engine::AnimationClip>("Run", 0.8f, true))
        .AddState("Whip_Anim", whip)
        .AddState("WhipCancel_Anim", std::make_shared<engine::AnimationClip>("WhipCancel", 0.2f))
        .AddState("Fall_Anim", std::make_shared<engine::AnimationClip>("Fall", 1.0f))
        .AddState("Hit_Anim", std::make_shared<engine::AnimationClip>("Hit", 0.4f))
        .AddAnyStateTransition("Whip_Anim").WhenTrigger("whip")
        .AddAnyStateTransition("WhipCancel_Anim").WhenTrigger("whipCancel")
        .AddAnyStateTransition("Fall_Anim").WhenTrigger("fall")
        .AddAnyStateTransition("Hit_Anim").WhenTrigger("hit")
        .AddTransition("Whip_Anim", "Idle_Anim").ExitTime(1.0f)
        .AddTransition("WhipCancel_Anim", "Idle_Anim").ExitTime(1.0f)
        .AddTransition("Hit_Anim", "Idle_Anim").ExitTime(1.0f)
        .AddTransition("Idle_Anim", "Run_Anim").When("moving", true)
        .AddTransition("Run_Anim", "Idle_Anim").When("moving", false)
        .Build("Player.controller");
}

// The only transition leads to Fall and nothing leads back to Pose, so a figure that has fallen
// stays down.
std::shared_ptr<engine::AnimatorController> FigureController() {
    return engine::AnimatorController::Builder("Figure")
        .AddFloat("poseIndex")
        .AddTrigger("fall")
        .AddState("Pose", std::make_shared<engine::AnimationClip>("Pose", 1.0f, true))
        .AddState("Fall", std::make_shared<engine::AnimationClip>("Fall", 1.0f))
        .AddAnyStateTransition("Fall").WhenTrigger("fall")
        .Build("Figure.controller");
}

// p_position is set with SetPosition after parenting, while p_center is an offset from the object
// itself. A box at y 0 with centre y 1 and height 2 covers y 0 to 2, so the object's origin lies
// at its feet. Passing a position relative to the parent is right only when that parent sits at
// the world origin.
SceneObject& Box(engine::World& p_world, std::string p_name, Vector3 p_position, Vector3 p_center, Vector3 p_size,
                 bool p_trigger = false, engine::Transform* p_parent = nullptr) {
    SceneObject& o = p_world.CreateObject(std::move(p_name), p_parent);
    o.transform().SetPosition(p_position);
    auto* box = o.AddComponent<engine::BoxCollider>();
    box->SetCenter(p_center);
    box->SetSize(p_size);
    box->SetIsTrigger(p_trigger);
    return o;
}

// The colour a piece of the level is drawn in.
std::shared_ptr<engine::Material> Paint(const char* p_name, engine::Color p_color) {
    auto material = std::make_shared<engine::Material>("Standard", p_name);
    material->SetColor("_BaseColor", p_color);
    return material;
}

// The look is a separate child, so p_scale stretches only what is drawn and leaves the object's
// own collider and other children alone. The child is created in World::Current(), so the world
// being built must be the current one when this is called.
void Show(SceneObject& p_object, engine::PrimitiveMesh p_mesh, Vector3 p_scale, std::shared_ptr<engine::Material> p_material,
          Vector3 p_offset = {0, 0, 0}) {
    SceneObject& look = engine::World::Current().CreateObject(p_object.name() + " Look", &p_object.transform());
    look.transform().SetLocalPosition(p_offset);
    look.transform().SetLocalScale(p_scale);
    auto* renderer = look.AddComponent<engine::MeshRenderer>();
    renderer->mesh = p_mesh;
    renderer->SetSharedMaterial(std::move(p_material));
}

// ---- Screens: a canvas over the whole screen, and model templates authored outside the scene.

struct RectSpec {
    // The defaults describe a rectangle of 100 by 100 at the middle of its parent: both anchors
    // sit on the same point, so it does not stretch.
    engine::Vector2 anchorMin{0.5f, 0.5f};
    engine::Vector2 anchorMax{0.5f, 0.5f};
    engine::Vector2 anchoredPosition;
    engine::Vector2 sizeDelta{100, 100};
};
// The anchors lie on opposite corners of the parent and nothing is added to the size, so the
// rectangle covers its parent at any resolution.
constexpr RectSpec kStretch{{0, 0}, {1, 1}, {0, 0}, {0, 0}};

// Uses CreateTemplate, not CreateObject, so the parent should itself be part of a template, as it
// is for the callers here.
SceneObject& TemplateRect(engine::World& p_world, const std::string& p_name, SceneObject& p_parent,
                          const RectSpec& p_spec) {
    SceneObject& o = p_world.CreateTemplate(p_name, &p_parent.transform());
    auto* rect = o.AddComponent<engine::RectTransform>();
    rect->SetAnchors(p_spec.anchorMin, p_spec.anchorMax);
    rect->SetSizeDelta(p_spec.sizeDelta);
    rect->SetAnchoredPosition(p_spec.anchoredPosition);
    return o;
}

// Returns the component and not its object. Callers that need to switch the whole label on or off
// ask it for sceneObject().
engine::Text& TemplateText(engine::World& p_world, const std::string& p_name, SceneObject& p_parent,
                           const RectSpec& p_spec, std::string p_text, int p_size) {
    auto* text = TemplateRect(p_world, p_name, p_parent, p_spec).AddComponent<engine::Text>();
    text->text = std::move(p_text);
    text->fontSize = p_size;
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->raycastTarget = false;  // a label over the input surface must not swallow the finger
    return *text;
}

// The image is the face of the button and the label is a child stretched over it. Because the
// label ignores raycasts, a press on the words is not taken by the text.
engine::Button& TemplateButton(engine::World& p_world, const std::string& p_name, SceneObject& p_parent,
                               engine::Vector2 p_at, std::string p_label) {
    SceneObject& o = TemplateRect(p_world, p_name, p_parent, {{0.5f, 0.5f}, {0.5f, 0.5f}, p_at, {500, 160}});
    o.AddComponent<engine::Image>()->color = {0.95f, 0.55f, 0.15f, 1};
    TemplateText(p_world, p_name + " Label", o, kStretch, std::move(p_label), 64);
    return *o.AddComponent<engine::Button>();
}

// The root (canvas group + model), the display root and the black cover on top of it, which
// lets pointers through.
template <class Model>
Model& ModelTemplate(engine::World& p_world, const std::string& p_name, SceneObject*& r_display) {
    // The root is stretched by hand because TemplateRect needs a parent and the root has none.
    SceneObject& root = p_world.CreateTemplate(p_name);
    auto* rootRect = root.AddComponent<engine::RectTransform>();
    rootRect->SetAnchors({0, 0}, {1, 1});
    rootRect->SetSizeDelta({0, 0});
    root.AddComponent<engine::CanvasGroup>();
    auto* model = root.AddComponent<Model>();
    // Display is created before the cover, and callers hang their widgets under Display through
    // r_display. Widgets added later therefore still lie beneath the cover, whereas a widget added
    // directly to the root would come after it.
    SceneObject& display = TemplateRect(p_world, "Display", root, kStretch);
    auto* cover = TemplateRect(p_world, "BlackScreen", root, kStretch).AddComponent<engine::Image>();
    cover->color = {0, 0, 0, 0};  // clear; fades raise it
    cover->raycastTarget = false;
    // Any type used as Model must have parentDisplay and blackScreen members of these types, or
    // the template does not compile.
    model->parentDisplay = &display.transform();
    model->blackScreen = cover;
    r_display = &display;
    return *model;
}

// Sizes and offsets in the screen templates are written in units of this portrait resolution. The
// title, 1000 wide, leaves 40 units on each side of the 1080.
SceneObject& ScreenCanvas(engine::World& p_world) {
    SceneObject& canvas = p_world.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::CanvasScaler>()->referenceResolution = {1080, 1920};
    return canvas;
}

// A screen controller on its own object, its fields set before it becomes active.
template <class Controller>
Controller& PlaceController(engine::World& p_world, EditorFields& p_editor, const std::string& p_name,
                            SceneObject& p_canvas, const char* p_modelField, engine::Object& p_template) {
    SceneObject& o = p_world.CreateObject(p_name);
    // The object is switched off before the controller is added. Otherwise the controller could
    // become active while its canvas and model are still unset.
    o.SetActive(false);
    auto* controller = o.AddComponent<Controller>();
    // The model field has a different name in each controller, so the caller passes it. A misspelt
    // name compiles but makes Set fail when the scene is built.
    p_editor.Set(*controller, {{"_canvas", p_editor.Ref(*p_canvas.GetComponent<engine::Canvas>())},
                               {p_modelField, p_editor.Ref(p_template)}});
    o.SetActive(true);
    return *controller;
}

// The coin icon and count are anchored to the top left corner, so they keep their distance from it
// when the screen shape changes: (100, -100) is 100 to the right and 100 down. The tutorial texts
// are anchored to the centre instead.
Velmora::UI::InGameUIModel& HudTemplate(engine::World& p_world) {
    SceneObject* display = nullptr;
    auto& model = ModelTemplate<Velmora::UI::InGameUIModel>(p_world, "HUD", display);
    model.CoinIcon = TemplateRect(p_world, "Coin Icon", *display, {{0, 1}, {0, 1}, {100, -100}, {80, 80}})
                         .AddComponent<engine::Image>();
    model.CoinIcon->color = {1.0f, 0.8f, 0.1f, 1};
    model.CoinIcon->raycastTarget = false;
    model.CoinCountText = &TemplateText(p_world, "Coin Count", *display, {{0, 1}, {0, 1}, {260, -100}, {220, 90}}, "0", 64);
    SceneObject& whip = TemplateText(p_world, "Release To Whip", *display, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200}, {900, 100}},
                                     "RELEASE TO WHIP", 64).sceneObject();
    // Both tutorial texts start hidden and appear only when something activates them. They are 500
    // units apart in height, so they do not overlap if both are shown.
    whip.SetActive(false);
    SceneObject& hold = TemplateText(p_world, "Hold To Move", *display, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, -300}, {1000, 100}},
                                     "HOLD AND SWIPE TO MOVE", 56).sceneObject();
    hold.SetActive(false);
    model.TapReleaseWhipTutorialText = &whip;
    model.HoldSwipMoveTutorialText = &hold;
    return model;
}

// The two buttons are 250 units apart and 160 high, which leaves a gap of 90 between them.
Velmora::UI::PostGameUIModel& ResultTemplate(engine::World& p_world) {
    SceneObject* display = nullptr;
    auto& model = ModelTemplate<Velmora::UI::PostGameUIModel>(p_world, "Result Screen", display);
    model.RestartButton = &TemplateButton(p_world, "RestartButton", *display, {0, -300}, "RETRY");
    model.NextLevelButton = &TemplateButton(p_world, "NextLevelButton", *display, {0, -550}, "NEXT");
    // Victory and defeat share this one rectangle and would be drawn over each other, so both
    // start inactive and only one should be activated at a time.
    const RectSpec splash{{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 300}, {900, 200}};
    SceneObject& success = TemplateText(p_world, "Victory", *display, splash, "VICTORY!", 120).sceneObject();
    SceneObject& fail = TemplateText(p_world, "Defeat", *display, splash, "DEFEAT", 120).sceneObject();
    success.SetActive(false);
    fail.SetActive(false);
    model.SuccessSplashScreen = &success;
    model.FailSplashScreen = &fail;
    return model;
}

}  // namespace

// The controller is placed last because it needs both the canvas and the finished model template.
void BuildLaunchScene(engine::World& p_world) {
    EditorFields editor;
    SceneObject& cameraObject = p_world.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<engine::Camera>();
    p_world.CreateObject("VrexManager").AddComponent<VrexManager>();
    SceneObject& canvas = ScreenCanvas(p_world);

    SceneObject* display = nullptr;
    auto& model = ModelTemplate<Velmora::UI::GameStartUIModel>(p_world, "Start Screen", display);
    TemplateText(p_world, "Title", *display, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 400}, {1000, 200}}, "HAIRWHIP", 140);
    model.StartButton = &TemplateButton(p_world, kStartButtonName, *display, {0, -400}, "PLAY");
    PlaceController<GameStartUIController>(p_world, editor, "Start Screen", canvas, "m_gameStartUIModel", model);
}

// Shares one builder with the variants that pass options, so the level is laid out in a single
// place.
DemoLevel BuildGameScene(engine::World& p_world) { return BuildLevel(p_world, {}); }

DemoLevel BuildLevel(engine::World& p_world, const DemoLevelOptions& p_options) {
    using Tobrisk::ObjectPooling::ObjectPool;
    using Tobrisk::ObjectPooling::ObjectPooler;
    using Tobrisk::ObjectPooling::ObjectPoolManager;

    // Gathers handles while the level is built. Most point at objects held by p_world and are
    // useful only while those exist; the timelines and the strand material are shared pointers and
    // can outlive them.
    DemoLevel scene;
    EditorFields editor;
    // The names are set on Layers itself and not on the world, so each build writes the same four
    // names again.
    engine::Layers::SetName(kPlayerLayer, "Player");
    engine::Layers::SetName(kEnemyLayer, "Enemy");
    engine::Layers::SetName(kHairLayer, "Hair");
    engine::Layers::SetName(kWallLayer, "Wall");

    // ---- Scene-wide services. They come first: the objects after them reach them through
    // their instance() while they become active, which only finds what is already active.

    auto* settings = p_world.CreateObject("GameSettings").AddComponent<GameSettings>();
    settings->HairColors.assign(kPalette.begin(), kPalette.end());
    scene.settings = settings;

    scene.recycler = p_world.CreateObject("ObjectPool").AddComponent<ObjectPool>();

    // One pooler per VelmoraPool::PoolType, in that order. The effects return themselves; the
    // HUD returns the coin images it flies. Templates live outside the scene: a reload makes new
    // ones, which only this load's pool manager would use.
    SceneObject& poolObject = p_world.CreateObject("ObjectPoolManager");
    auto* pools = poolObject.AddComponent<ObjectPoolManager>();
    for (const char* name : {"UI_CoinMini", "FX_Sparkle", "FX_WhipHit", "FX_CoinExpl", "FX_HairAffirm", "FX_WhipAffirm"}) {
        // The number of poolers registered so far is the type of the next one: the first pass sees
        // 0 and the fifth, FX_HairAffirm, sees 4. The names in the loop must therefore follow the
        // enum, and each pass must add exactly one pooler, at its end.
        const auto type = static_cast<VelmoraPool::PoolType>(pools->objectPoolers.size());
        SceneObject& prefab = p_world.CreateTemplate(name);
        if (type == VelmoraPool::PoolType::UI_CoinMini) {
            prefab.AddComponent<engine::RectTransform>()->SetSizeDelta({48, 48});
            prefab.AddComponent<engine::Image>()->sprite = "coin";
        } else {
            prefab.AddComponent<engine::ParticleEffect>();
            auto* returner = prefab.AddComponent<ObjectPoolReturner>();
            // The returner carries the same number as the pooler's place in objectPoolers. If the
            // two differed, an expired effect would go back to the wrong pool.
            returner->p_poolType = type;
            returner->LifeTime = 1.0f;
        }
        auto* pooler = p_world.CreateObject(std::string("Pooler ") + name, &poolObject.transform())
                           .AddComponent<ObjectPooler>();
        pooler->objectToPool.emplace_back(&prefab);
        pools->objectPoolers.emplace_back(pooler);
    }
    scene.pools = pools;

    // Five channels in SFXChannel order (music on the first), one clip per SFXType.
    SceneObject& sfxObject = p_world.CreateObject("SFXPlayer");
    auto* sfx = sfxObject.AddComponent<SFXPlayer>();
    // Its channels are objects of the level, and the level's own music channel starts by itself:
    // the sound player goes with the level, or a reload would leave a second music track.
    sfx->DestroyOnLoad = true;
    for (const char* channel : {"BGM_default", "Ambient", "Voices", "SFX", "Coins"}) {
        auto* source = p_world.CreateObject(channel, &sfxObject.transform()).AddComponent<engine::AudioSource>();
        // The channel list is empty only on the first pass, so BGM_default alone becomes the music
        // channel. The other four get no clip, and their playOnAwake and loop are set to false
        // explicitly instead of being left at defaults.
        const bool music = sfx->AudioChannels.empty();
        source->playOnAwake = music;
        source->loop = music;
        if (music) source->clip = std::make_shared<engine::AudioClip>("Music", 30.0f);
        sfx->AudioChannels.emplace_back(source);
    }
    // The bound is inclusive so that CoinPickup gets its clip too. Entry n of GameSFXs belongs to
    // sound type n; a type added to the enum after CoinPickup would get no entry until this bound
    // is moved.
    for (std::int32_t type = 0; type <= static_cast<std::int32_t>(SFXPlayer::SFXType::CoinPickup); ++type) {
        const std::string name = SFXPlayer::SFXTypeName(type);
        sfx->GameSFXs.push_back({name, {std::make_shared<engine::AudioClip>(name, 0.4f)}});
    }
    scene.sfx = sfx;

    scene.coins = p_world.CreateObject("CoinsManager").AddComponent<CoinsManager>();
    scene.analytics = p_world.CreateObject("VrexManager").AddComponent<VrexManager>();

    // The end of the level: it points at the level's own end spot and men, so it goes with the
    // level rather than surviving the reload.
    SceneObject& endObject = p_world.CreateObject("EndSceneDirector");
    endObject.AddComponent<engine::PlayableDirector>();
    auto* endScene = endObject.AddComponent<EndSceneDirectorController>();
    endScene->DestroyOnLoad = true;
    SceneObject& endSpot = p_world.CreateObject("EndSpot", &endObject.transform());
    endSpot.transform().SetPosition(kEndSpot);
    nlohmann::json men = nlohmann::json::array();
    for (int i = 0; i < kMultiplierMen; ++i) {
        SceneObject& man = p_world.CreateObject("Multiplier Man " + std::to_string(i), &endObject.transform());
        // The men stand one unit apart in a row eight units beyond the end spot. With six of them
        // x runs from -2.5 to 2.5, which centres the row on x 0; another count would need another
        // starting value.
        man.transform().SetPosition({-2.5f + static_cast<float>(i), 0.0f, kEndSpot.z + 8.0f});
        scene.multiplierMen.emplace_back(&man.transform());
        // The order of this array is the order in which the director sees the men, and it matches
        // scene.multiplierMen.
        men.push_back(editor.Ref(man));
    }
    nlohmann::json timelines = nlohmann::json::array();
    for (int i = 0; i < kEndScenes; ++i) {
        auto timeline = std::make_shared<engine::TimelineAsset>("End Scene " + std::to_string(i), kEndSceneLength);
        // The signal sits at the full length of the timeline, so the end scene is reported
        // finished only when it has played to its end.
        timeline->AddSignal(kEndSceneLength, "FinishEndScene");
        scene.endScenes.push_back(timeline);
        timelines.push_back(editor.Asset(timeline));
    }
    editor.Set(*endScene, {{"m_playerEndSceneSpotTransform", editor.Ref(endSpot)},
                           {"m_multiplierTransform", men},
                           {"m_playableAssets", timelines}});
    scene.endScene = endScene;

    // ---- Camera and input.

    SceneObject& cameraObject = p_world.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    scene.camera = cameraObject.AddComponent<engine::Camera>();
    auto* followCamera = cameraObject.AddComponent<engine::FollowCamera>();
    // Forward is +z, so this places the camera 4.5 units above and 7 behind what it follows.
    cameraObject.AddComponent<engine::FollowOffset>()->SetFollowOffset({0.0f, 4.5f, -7.0f});

    // The input surface needs a canvas even when no screens are wanted. ScreenCanvas brings its
    // own Canvas component, which is why the next line adds one only in the other case.
    SceneObject& canvas = p_options.screens ? ScreenCanvas(p_world) : p_world.CreateObject("Canvas");
    if (!p_options.screens) canvas.AddComponent<engine::Canvas>();
    SceneObject& surface = p_world.CreateObject("InputSurface", &canvas.transform());
    auto* surfaceRect = surface.AddComponent<engine::RectTransform>();
    surfaceRect->SetAnchors({0, 0}, {1, 1});
    surfaceRect->SetSizeDelta({0, 0});
    // Fully transparent, so the surface covers the whole canvas for touches without hiding the
    // level.
    surface.AddComponent<engine::Image>()->color = {1, 1, 1, 0};
    scene.input = surface.AddComponent<PlayerUIControl>();

    // ---- The player: the pickup trigger on a kinematic body, the runner, the whip, the hats;
    // the animated character, the hair-tip marker, the hair with its cut trigger, the hats.

    SceneObject& player = Box(p_world, "Player", {0, 0, 0}, {0, 1, 0}, {1, 2, 1}, true);
    player.SetTag("Player");
    player.SetLayer(kPlayerLayer);
    player.AddComponent<engine::Rigidbody>()->isKinematic = true;  // placed by the runner, never simulated
    player.AddComponent<PlayerManager>();
    scene.movement = player.AddComponent<PlayerMovement>();
    scene.collecting = player.AddComponent<PlayerCollecting>();
    auto* whip = player.AddComponent<PlayerWhipControl>();
    auto* hatsControl = player.AddComponent<PlayerHatsControl>();
    scene.player = &player;
    scene.whip = whip;
    // The camera is created before the player, so its target can be set only here.
    followCamera->follow = &player.transform();

    SceneObject& character = p_world.CreateObject("Character", &player.transform());
    character.AddComponent<engine::Animator>()->controller = PlayerController();
    scene.animation = character.AddComponent<PlayerAnimation>();

    SceneObject& hairTip = p_world.CreateObject("HairTip", &player.transform());
    hairTip.transform().SetLocalPosition({0, 1.5f, 1});
    scene.hairTip = &hairTip.transform();
    // A layer mask has one bit per layer: layers 8 and 9, for example, would give 256 + 512 = 768.
    // Only enemies and walls are in the whip's mask; the saw and the finish are given no layer
    // here and stay outside it.
    editor.Set(*whip, {{"m_hairTipEdgeTransform", editor.Ref(hairTip)},
                       {"m_hitBoxMask", (1u << kEnemyLayer) | (1u << kWallLayer)}});

    SceneObject& hairObject = p_world.CreateObject("Hair", &player.transform());
    hairObject.transform().SetLocalPosition({0, 1.5f, 0});
    auto* hair = hairObject.AddComponent<PlayerHairControl>();
    SceneObject& hairMesh = p_world.CreateObject("HairMesh", &hairObject.transform());
    if (p_options.looks) {
        // A cap of hair on the head; the strands behind it are the hair's length.
        hairMesh.transform().SetLocalPosition({0, 0.35f, 0});
        hairMesh.transform().SetLocalScale({0.85f, 0.3f, 0.85f});
    }
    auto* meshRenderer = hairMesh.AddComponent<engine::MeshRenderer>();
    meshRenderer->SetSharedMaterial(std::make_shared<engine::Material>("Hair/Mesh", "HairMesh"));
    // The cut trigger trails behind the head: only what the hair passes, or what swings into
    // it from the side, touches it.
    SceneObject& hairCut = Box(p_world, "HairCut", {0, 1.5f, 0}, {0, 0, -5}, {1, 1, 10}, true, &hairObject.transform());
    // The box has its centre at z -5 and a length of 10, so it reaches from the head to 10 units
    // behind it. It has its own layer, apart from the player's and outside the whip's mask.
    hairCut.SetLayer(kHairLayer);
    scene.hairCut = hairCut.AddComponent<PlayerHairCutCollider>();
    scene.hairStrands = std::make_shared<engine::Material>("Hair/Strands", "HairStrands");
    // This comes after the renderer, camera and cut collider have been made, because Ref needs the
    // live objects.
    editor.Set(*hair, {{"m_hairMat", editor.Asset(scene.hairStrands)},
                       {"m_meshHairRenderer", editor.Ref(*meshRenderer)},
                       {"m_mainVCam", editor.Ref(*followCamera)},
                       {"m_cutCollider", editor.Ref(*scene.hairCut)},
                       {"m_initHairColor", EditorFields::Hair(kInitialHairColor)}});
    scene.hair = hair;
    scene.hairMesh = meshRenderer;

    nlohmann::json hats = nlohmann::json::array();
    for (int i = 0; i < 3; ++i) {
        SceneObject& hat = p_world.CreateObject("Hat " + std::to_string(i), &player.transform());
        // All three hats occupy the same place on the head, so they start inactive and are meant
        // to be worn one at a time.
        hat.transform().SetLocalPosition({0, 2.1f, 0});
        hat.SetActive(false);
        scene.hats.emplace_back(&hat);
        hats.push_back(editor.Ref(hat));
    }
    editor.Set(*hatsControl, {{"m_hats", hats}});

    // ---- The runway.

    SceneObject& runway = p_world.CreateObject("Runway");
    // One material is shared by all the pickups, so a change made to it directly would show on
    // every one of them.
    auto pickupMaterial = p_options.looks ? Paint("HairPickup", {0.9f, 0.3f, 0.6f, 1})
                                          : std::make_shared<engine::Material>("Pickup", "HairPickup");
    for (std::size_t i = 0; i < kHairPickups.size(); ++i) {
        // The pickups are ordinary colliders and not triggers: the trigger is the player's own
        // box, which overlaps them as it passes.
        SceneObject& pickup = Box(p_world, "Hair Pickup " + std::to_string(i), kHairPickups[i], {0, 0, 0},
                                  {1, 1, 1}, false, &runway.transform());
        pickup.AddComponent<engine::MeshRenderer>()->SetSharedMaterial(pickupMaterial);
        scene.hairPickups.emplace_back(pickup.AddComponent<HairCollectible>());  // colour drawn from the palette
    }
    SceneObject& hatPickup = Box(p_world, "Hat Pickup", kHatPickup, {0, 0, 0}, {1, 1, 1}, false, &runway.transform());
    scene.hatPickup = hatPickup.AddComponent<HatCollectible>();
    scene.hatPickup->Index = kHatIndex;

    // The trigger is 8 wide, from x -4 to 4, and reaches from the ground to a height of 3, so it
    // spans the path instead of marking a spot on it.
    SceneObject& tutorial = Box(p_world, "Whip Tutorial", {0, 0, kWhipTutorialZ}, {0, 1.5f, 0}, {8, 3, 1}, true,
                                &runway.transform());
    tutorial.SetTag("WhipTutorial");

    SceneObject& enemy = Box(p_world, "Enemy", kEnemy, {0, 1, 0}, {1, 2, 1}, false, &runway.transform());
    // The tag and the layer serve different lookups: the layer puts the enemy in the whip's mask,
    // the tag names what was touched.
    enemy.SetTag("Enemy");
    enemy.SetLayer(kEnemyLayer);
    auto* enemyControl = enemy.AddComponent<EnemyControl>();
    enemyControl->CoinsCount = kEnemyCoins;
    // The nested braces become a JSON array of two objects, each with a "Position" of three
    // numbers. Dropping one pair of braces would change that structure.
    editor.Set(*enemyControl, {{"m_moveSpeed", 1.0f},
                               {"walkPositions", {{{"Position", {0, 0, 0}}}, {{"Position", {1, 0, 0}}}}}});
    SceneObject& figure = p_world.CreateObject("Figure", &enemy.transform());
    figure.AddComponent<engine::Animator>()->controller = FigureController();
    figure.AddComponent<MenAnimation>()->Pose = MenAnimation::MenPose::EnemyHips;
    scene.enemy = enemyControl;

    SceneObject& wall = Box(p_world, "Breakable Wall", kWall, {0, 1, 0}, {2, 2, 0.5f}, false, &runway.transform());
    // The wall has no tag; this layer is what brings it into the whip's mask.
    wall.SetLayer(kWallLayer);
    scene.wall = wall.AddComponent<BreakableWall>();

    SceneObject& saw = Box(p_world, "Buzz Saw", kBuzzSaw, {0, 0, 0}, {1, 1, 0.2f}, false, &runway.transform());
    saw.SetTag("BuzzSaw");
    scene.buzzSaw = &saw;

    // As wide as the tutorial trigger and 4 high from the ground, so a player within x -4 to 4
    // cannot pass beside it.
    SceneObject& finish = Box(p_world, "Finish", {0, 0, kFinishZ}, {0, 2, 0}, {8, 4, 1}, true, &runway.transform());
    finish.AddComponent<EndingAreaTrigger>();

    // These looks add only child objects with renderers and no colliders, so the level plays the
    // same with them or without them.
    if (p_options.looks) {
        // ---- What the camera shows: the ground, the figures, the obstacles.
        SceneObject& ground = p_world.CreateObject("Ground", &runway.transform());
        ground.transform().SetPosition({0, 0, 45});
        Show(ground, engine::PrimitiveMesh::Plane, {0.7f, 1, 11}, Paint("Ground", {0.85f, 0.8f, 0.75f, 1}));
        // For each capsule the upward offset equals the height scale, 0.9 here, 1 for the enemy
        // and 0.8 for the men. A capsule two units tall then stands with its lower end on the
        // ground; change both numbers together.
        Show(player, engine::PrimitiveMesh::Capsule, {0.8f, 0.9f, 0.8f}, Paint("Player", {0.95f, 0.75f, 0.6f, 1}), {0, 0.9f, 0});
        Show(enemy, engine::PrimitiveMesh::Capsule, {0.9f, 1, 0.9f}, Paint("Enemy", {0.8f, 0.15f, 0.15f, 1}), {0, 1, 0});
        Show(wall, engine::PrimitiveMesh::Cube, {2, 2, 0.5f}, Paint("Wall", {0.6f, 0.45f, 0.3f, 1}), {0, 1, 0});
        Show(saw, engine::PrimitiveMesh::Cube, {1, 1, 0.2f}, Paint("Saw", {0.7f, 0.7f, 0.75f, 1}));
        Show(hatPickup, engine::PrimitiveMesh::Cylinder, {0.6f, 0.2f, 0.6f}, Paint("Hat", {0.2f, 0.2f, 0.25f, 1}));
        // A strip 0.05 thick centred at 0.03 has its underside at 0.005, just above the ground
        // plane at 0, so the two surfaces do not coincide.
        Show(finish, engine::PrimitiveMesh::Cube, {8, 0.05f, 1}, Paint("Finish", {0.1f, 0.1f, 0.1f, 1}), {0, 0.03f, 0});
        for (std::size_t i = 0; i < scene.multiplierMen.size(); ++i)
            Show(scene.multiplierMen[i]->sceneObject(), engine::PrimitiveMesh::Capsule, {0.7f, 0.8f, 0.7f},
                 Paint("Multiplier Man", {0.2f, 0.5f, 0.9f, 1}), {0, 0.8f, 0});
    }

    // The screens come last, when the services their controllers may reach are already there. The
    // templates rely on the scaled canvas, which the same option selected earlier.
    if (p_options.screens) {
        // ---- The screens: the HUD over the run, the result screen after the end scene.
        PlaceController<InGameUIController>(p_world, editor, "HUD", canvas, "m_InGameUIModel", HudTemplate(p_world));
        PlaceController<PostGameUIController>(p_world, editor, "Result Screen", canvas, "m_postGameUIModel",
                                              ResultTemplate(p_world));
    }

    return scene;
}

}  // namespace app
