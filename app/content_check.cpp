/*
 * Loads a whole content folder and gathers what is wrong with it in a list, going on after a
 * problem instead of stopping at the first. Run lists the files, loads them one by one in the way
 * their folder and suffix call for, then holds the level scene and the launch scene against what
 * the game's code expects to find in them. Scenes are loaded into a scratch world and taken down
 * again inside the load. The run switches the content folder and empties the asset cache for the
 * whole program, and does not put either back.
 */
#include "app/content_check.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/component_fields.h"
#include "app/game_level.h"
#include "app/input_script.h"
#include "app/level_layout.h"
#include "core/object_pool_returner.h"
#include "core/object_pooler.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/scene/asset_database.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/world.h"
#include "engine/services/json_limits.h"
#include "engine/timeline/playable_director.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "level/level_loader.h"
#include "level/men_animation.h"
#include "ui/game_start_ui_controller.h"
#include "ui/game_start_ui_model.h"
#include "ui/in_game_ui_controller.h"
#include "ui/in_game_ui_model.h"
#include "ui/post_game_ui_controller.h"
#include "ui/post_game_ui_model.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The position is the pool type's number: CheckPools wants the template of pooler i to have the
// name at i, and an effect's p_poolType to be i. A new pool type goes where its number puts it.
constexpr const char* kPoolNames[] = {"UI_CoinMini", "FX_Sparkle",    "FX_WhipHit",
                                      "FX_CoinExpl", "FX_HairAffirm", "FX_WhipAffirm"};
constexpr int kSoundKinds = SFXPlayer::kSFXTypeCount;
constexpr int kChannels = 5;

// The length is compared first because the subtraction is unsigned and would wrap for a text
// shorter than the ending.
bool EndsWith(const std::string& p_text, const std::string& p_end) {
    return p_text.size() >= p_end.size() && p_text.compare(p_text.size() - p_end.size(), p_end.size(), p_end) == 0;
}

// Good for one Run, which hands its list of problems away at the end. The checks add to that list
// through Add, and an exception from a load is turned into an entry at the nearest level that
// knows the file's name.
class Checker {
public:
    explicit Checker(fs::path p_dir) : m_dir(std::move(p_dir)) {}

    std::vector<ContentProblem> Run() {
        // CheckFile loads assets by their path relative to the folder, so the folder has to be set
        // before any of them is asked for.
        UseContentFolder(m_dir);
        engine::AssetDatabase::Clear();  // every file is read afresh
        std::vector<std::string> files;
        std::error_code ec;
        // With an error code the iterator does not throw: a folder that cannot be opened skips the
        // loop, and an error on the way ends it. The files found until then are still checked,
        // beside the problem added below.
        for (fs::recursive_directory_iterator it(m_dir, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file()) files.push_back(it->path().lexically_relative(m_dir).generic_string());
        if (ec) Add("", "", "", "the content folder cannot be read: " + ec.message());
        // Directory order is unspecified; sorting makes two runs over the same folder report in
        // the same order.
        std::sort(files.begin(), files.end());
        for (const std::string& f : files) CheckFile(f);
        // These two are checked by name whether or not the listing came across them, so a folder
        // that lacks one of them does not pass in silence.
        CheckLevel(kLevelSceneFile);
        CheckLaunch(kLaunchSceneFile);
        // A member is not moved on return by itself; without the move the list would be copied.
        return std::move(m_problems);
    }

private:
    void Add(std::string p_file, std::string p_object, std::string p_field, std::string p_message) {
        m_problems.push_back({std::move(p_file), std::move(p_object), std::move(p_field), std::move(p_message)});
    }

    // The first matching rule decides. The suffixes come before the folders, so
    // "templates/a.material.json" is loaded as an asset and not instantiated as a template. A file
    // that fits no rule gets no check and no problem.
    void CheckFile(const std::string& p_file) {
        try {
            if (EndsWith(p_file, ".controller.json") || EndsWith(p_file, ".timeline.json") ||
                EndsWith(p_file, ".material.json") || EndsWith(p_file, ".clip.json") || EndsWith(p_file, ".wav")) {
                // The result is dropped: loading is the check, and a throw becomes this file's
                // problem in the catch below.
                engine::AssetDatabase::Load(p_file);
            } else if (p_file.rfind("templates/", 0) == 0 && EndsWith(p_file, ".json")) {
                InstantiateTemplate(p_file);
            } else if ((p_file.rfind("scenes/", 0) == 0 || p_file.rfind("levels/", 0) == 0) &&
                       EndsWith(p_file, ".json")) {
                // The empty callback is enough here, as loading the scene is the whole test; the
                // two scenes with a contract are looked into later by CheckLevel and CheckLaunch.
                InScene(p_file, [](engine::World&) {});
            } else if (p_file.rfind("levels/", 0) == 0 && EndsWith(p_file, ".txt")) {
                CheckLayout(p_file);
            } else if (p_file.rfind("replays/", 0) == 0 && EndsWith(p_file, ".json")) {
                const InputScript script = LoadInputScript(m_dir / p_file);
                // The empty test guards front(), which must not be called on an empty list.
                if (script.events.empty() || script.events.front().kind != InputEvent::Kind::Press ||
                    script.events.front().button != kStartButtonName)
                    Add(p_file, "", "events",
                        "a replay starts on the start screen: its first event presses \"StartButton\"");
            }
        } catch (const std::exception& e) {
            Add(p_file, "", "", e.what());
        }
    }

    // Loads the scene file into a scratch world and calls p_check inside the load, before anything
    // of it runs. Throws what the load throws.
    void InScene(const std::string& p_file, const std::function<void(engine::World&)>& p_check) {
        engine::World world;
        std::string error;
        // An exception is kept as text in error and thrown again after LoadSceneNow, so it does
        // not pass through the engine in the middle of a load and the objects are still taken
        // down. Just the message survives; the type becomes std::runtime_error.
        world.RegisterScene("Check", [&](engine::World& w) {
            try {
                // An empty name means no scene file: InstantiateTemplate uses that to get an empty
                // scene to put its template in.
                if (!p_file.empty()) engine::SceneFile::Load(w, m_dir / p_file);
                p_check(w);
            } catch (const std::exception& e) {
                error = e.what();
            }
            // The roots are copied into Refs before the first is destroyed, because destroying
            // changes what the scene holds; the test of r skips an object that is already gone.
            // Doing this inside the callback empties the scene before the load is over, so nothing
            // of it gets to run.
            const auto roots = w.activeScene()->roots();
            std::vector<engine::Ref<engine::SceneObject>> refs(roots.begin(), roots.end());
            for (auto& r : refs)
                if (r) w.DestroyImmediate(*r);
        });
        world.LoadSceneNow("Check");
        if (!error.empty()) throw std::runtime_error(error);
    }

    void InstantiateTemplate(const std::string& p_file) {
        InScene("", [&](engine::World& w) { w.Instantiate(engine::SceneFile::LoadTemplate(w, p_file)); });
    }

    void CheckLayout(const std::string& p_file) {
        std::string text;
        // The read is bounded by kMaxContentBytes, and a returned value means it failed. The throw
        // lands in CheckFile's catch, which files it under the layout.
        if (const auto problem =
                engine::json_limits::ReadFile(m_dir / p_file, engine::json_limits::kMaxContentBytes, text))
            throw LayoutError(p_file + ": " + problem->text);
        const LevelLayout layout = ParseLevelLayout(text, p_file);
        const json laidOut = LayOutLevel(layout, m_dir, p_file);
        // The scene laid out from this text must be the one shipped.
        for (const char* scene : {kLevelSceneFile, "scenes/Walkthrough.json"}) {
            json shipped;
            try {
                shipped = engine::json_limits::ReadJsonFile(m_dir / scene);
            } catch (const engine::LoadError&) {
                continue;  // missing, or reported when the scene itself is checked
            }
            // A shipped scene that names another layout, or none, is passed over, so an extra
            // layout in levels/ does not have to match anything.
            if (!ImportedFrom(shipped, p_file)) continue;
            // The two documents are compared whole, so changing a single number by hand in the
            // shipped scene is enough to be reported. The problem is filed under the scene, since
            // that is the file to build again.
            if (shipped != laidOut)
                Add(scene, "LevelLoader", "_importText",
                    "differs from what " + p_file + " lays out: build again (hairwhip --layout " + p_file + ")");
        }
    }

    // Looks for a LevelLoader component whose "_importText" is this layout's path. The defaults
    // given to value() make an absent key a plain mismatch, and contains() has to come before
    // c["fields"], because operator[] on a const json must not be given a missing key.
    static bool ImportedFrom(const json& p_scene, const std::string& p_layout) {
        for (const json& o : p_scene.value("objects", json::array()))
            for (const json& c : o.value("components", json::array()))
                if (c.value("type", "") == "LevelLoader" && c.contains("fields") &&
                    c["fields"].value("_importText", "") == p_layout)
                    return true;
        return false;
    }

    // ---- The level's contract.

    void CheckLevel(const std::string& p_file) {
        try {
            InScene(p_file, [&](engine::World& w) { CheckLevelObjects(p_file, w); });
        } catch (const std::exception& e) {
            Add(p_file, "", "", e.what());
        }
    }

    // Runs inside InScene's callback, while the scene's objects exist; the GameLevel must not be
    // kept beyond it. A missing part is reported and the other checks still run, so they do their
    // own null tests.
    void CheckLevelObjects(const std::string& f, engine::World& w) {
        const GameLevel level = FindGameLevel(w);
        // Tags.
        if (!level.player)
            Add(f, "", "", "no player (PlayerMovement)");
        else if (!level.player->CompareTag("Player"))
            Add(f, level.player->name(), "tag", "the player is tagged \"Player\"");
        if (level.enemies.empty()) Add(f, "", "", "no enemy (EnemyControl)");
        for (const auto& e : level.enemies)
            if (!e->sceneObject().CompareTag("Enemy"))
                Add(f, e->sceneObject().name(), "tag", "an enemy is tagged \"Enemy\"");
        if (level.saws.empty()) Add(f, "", "tag", "nothing is tagged \"BuzzSaw\"");
        if (level.razors.empty()) Add(f, "", "", "no razor (RazorObstacle)");
        for (const auto& r : level.razors)
            if (!r->sceneObject().CompareTag("Razor"))
                Add(f, r->sceneObject().name(), "tag", "a razor is tagged \"Razor\"");
        if (level.whipTutorials.empty()) Add(f, "", "tag", "nothing is tagged \"WhipTutorial\"");
        if (!level.finish) Add(f, "", "", "no finish volume (EndingAreaTrigger)");
        if (!level.settings)
            Add(f, "", "", "no GameSettings");
        else if (level.settings->HairColors.empty())
            Add(f, level.settings->name(), "HairColors", "the palette is empty");
        CheckEndScene(f, level);
        CheckPools(f, level);
        CheckSounds(f, level);
        CheckPlayer(f, level);
        CheckFigures(f, w);
        CheckScreens(f, w);
    }

    void CheckEndScene(const std::string& f, const GameLevel& level) {
        EndSceneDirectorController* end = level.endScene.get();
        if (!end) {
            Add(f, "", "", "no EndSceneDirectorController");
            return;
        }
        const std::string o = end->sceneObject().name();
        if (!end->GetComponent<engine::PlayableDirector>())
            Add(f, o, "", "the end-scene controller needs a PlayableDirector beside it");
        // The same seven scenes that --aim chooses from, 0 to 6.
        if (level.endScenes.size() != 7)
            Add(f, o, "m_playableAssets",
                "seven end-scene timelines are needed, found " + std::to_string(level.endScenes.size()));
        // Goes by the number found, not by seven, so the timelines that are there are still
        // checked when the count is wrong.
        for (std::size_t i = 0; i < level.endScenes.size(); ++i) {
            const auto& t = level.endScenes[i];
            const std::string field = "m_playableAssets[" + std::to_string(i) + "]";
            if (!t) {
                Add(f, o, field, "not set");
                continue;
            }
            const auto signals = t->signals();
            int finishes = 0;
            // The comparison counts as 1 or 0, so finishes is the number of calls.
            for (const auto& s : signals) finishes += s.method == "FinishEndScene";
            // Three things must hold: the last signal is FinishEndScene, it is the only one of
            // that name, and it lies within 0.0001 s of the end. With a duration of 5 s, a call at
            // 4.99 s is reported. The empty test comes first to guard back().
            if (signals.empty() || signals.back().method != "FinishEndScene" || finishes != 1 ||
                std::abs(signals.back().time - t->duration()) > 1e-4f)
                Add(t->assetPath(), o, field, "the timeline must call FinishEndScene once, at its end");
        }
        // The size is tested as well as the entries: a list of five good men has no null in it,
        // and a list of six may have one.
        if (level.multiplierMen.size() != 6 ||
            std::any_of(level.multiplierMen.begin(), level.multiplierMen.end(), [](const auto& m) { return !m; }))
            Add(f, o, "m_multiplierTransform",
                "six multiplier men are needed, found " + std::to_string(level.multiplierMen.size()));
        if (!level.endSpot) Add(f, o, "m_playerEndSceneSpotTransform", "the end spot is not set");
    }

    void CheckPools(const std::string& f, const GameLevel& level) {
        auto* pools = level.pools.get();
        if (!pools) {
            Add(f, "", "", "no ObjectPoolManager");
            return;
        }
        const std::string o = pools->sceneObject().name();
        // More poolers than names are accepted; the loop below stops at whichever count is smaller
        // and does not look at the extra ones.
        if (pools->objectPoolers.size() < std::size(kPoolNames))
            Add(f, o, "objectPoolers",
                "one pooler per pool type is needed (" + std::to_string(std::size(kPoolNames)) + "), found " +
                    std::to_string(pools->objectPoolers.size()));
        for (std::size_t i = 0; i < pools->objectPoolers.size() && i < std::size(kPoolNames); ++i) {
            const std::string field = "objectPoolers[" + std::to_string(i) + "]";
            auto* pooler = pools->objectPoolers[i].get();
            // The order matters: the pooler, then its list, then the first entry, each test
            // guarding the next. Just the first template of a pooler is looked at from here on.
            if (!pooler || pooler->objectToPool.empty() || !pooler->objectToPool.front()) {
                Add(f, o, field, "no template to pool");
                continue;
            }
            const engine::SceneObject& tpl = *pooler->objectToPool.front();
            if (tpl.name() != kPoolNames[i])
                Add(f, pooler->sceneObject().name(), "objectToPool",
                    "pool " + std::to_string(i) + " is " + kPoolNames[i] + ", its template is \"" + tpl.name() + "\"");
            // Pool 0 holds a UI image and has rules of its own; the others hold effects and need
            // an ObjectPoolReturner. For pool 2, "FX_WhipHit", p_poolType has to be 2, or the
            // effect would name another pool as its own.
            if (i == 0) {
                const auto* rect = tpl.GetComponent<engine::RectTransform>();
                const auto* image = tpl.GetComponent<engine::Image>();
                if (!rect || rect->anchorMin() != engine::Vector2{0, 0} || rect->anchorMax() != engine::Vector2{0, 0})
                    Add(f, tpl.name(), "anchorMin",
                        "a coin image is anchored at the lower-left corner, so it starts at the enemy's screen point");
                if (!image || image->raycastTarget)
                    Add(f, tpl.name(), "raycastTarget", "a coin image in flight must let touches through");
            } else if (const auto* returner = tpl.GetComponent<ObjectPoolReturner>();
                       !returner || static_cast<std::size_t>(returner->p_poolType) != i) {
                Add(f, tpl.name(), "p_poolType",
                    "an effect returns itself to its own pool (" + std::to_string(i) + ")");
            }
        }
    }

    void CheckSounds(const std::string& f, const GameLevel& level) {
        auto* sfx = level.sfx.get();
        if (!sfx) {
            Add(f, "", "", "no SFXPlayer");
            return;
        }
        const std::string o = sfx->sceneObject().name();
        if (sfx->GameSFXs.size() != kSoundKinds)
            Add(f, o, "GameSFXs",
                "one sound pool per kind is needed (" + std::to_string(kSoundKinds) + "), found " +
                    std::to_string(sfx->GameSFXs.size()));
        for (std::size_t i = 0; i < sfx->GameSFXs.size(); ++i) {
            const auto& pool = sfx->GameSFXs[i];
            const std::string field = "GameSFXs[" + std::to_string(i) + "]";
            // The count alone would not notice two pools that have changed places, so the label in
            // the content is compared with the name that belongs to the index.
            if (pool.TypeName != SFXPlayer::SFXTypeName(static_cast<std::int32_t>(i)))
                Add(f, o, field,
                    "pool " + std::to_string(i) + " is " + SFXPlayer::SFXTypeName(static_cast<std::int32_t>(i)) +
                        ", labelled \"" + pool.TypeName + "\"");
            // any_of is false for an empty list, which is why having no clip at all is tested
            // separately.
            if (pool.AuidioClips.empty() ||
                std::any_of(pool.AuidioClips.begin(), pool.AuidioClips.end(), [](const auto& c) { return !c; }))
                Add(f, o, field, "a sound pool needs at least one clip, and no empty entry");
        }
        if (sfx->AudioChannels.size() != kChannels ||
            std::any_of(sfx->AudioChannels.begin(), sfx->AudioChannels.end(), [](const auto& c) { return !c; }))
            Add(f, o, "AudioChannels",
                "five audio channels are needed, found " + std::to_string(sfx->AudioChannels.size()));
    }

    // Checks one Animator's controller for the parameters and states the code asks for by name.
    // Callers may pass a null animator, which is reported like a missing controller; nothing
    // further can be checked then.
    void CheckController(const std::string& f, const std::string& o, const engine::Animator* p_animator,
                         std::initializer_list<std::pair<const char*, engine::AnimatorParameterType>> p_parameters,
                         std::initializer_list<const char*> p_states) {
        const auto* controller = p_animator ? p_animator->controller.get() : nullptr;
        if (!controller) {
            Add(f, o, "controller", "needs an Animator with a controller");
            return;
        }
        // Problems are filed under the controller's own file; one without a path is reported under
        // the scene.
        const std::string file = controller->assetPath().empty() ? f : controller->assetPath();
        for (const auto& [name, type] : p_parameters) {
            const int i = controller->FindParameter(name);
            // A negative index means the name is unknown and must be ruled out before it is used.
            // A parameter of the right name but the wrong type gets the same message as a missing
            // one.
            if (i < 0 || controller->parameters()[static_cast<std::size_t>(i)].type != type)
                Add(file, o, "parameters",
                    std::string("needs the ") + std::string(engine::AnimatorParameterTypeName(type)) + " parameter \"" +
                        name + "\"");
        }
        for (const char* state : p_states)
            if (controller->FindState(state) < 0)
                Add(file, o, "states", std::string("needs the state \"") + state + "\"");
    }

    void CheckPlayer(const std::string& f, const GameLevel& level) {
        // The missing player has already been reported by CheckLevelObjects.
        if (!level.player) return;
        const std::string o = level.player->name();
        using T = engine::AnimatorParameterType;
        const engine::Animator* animator =
            level.animation ? level.animation->GetComponent<engine::Animator>() : nullptr;
        if (!level.animation) Add(f, o, "", "no PlayerAnimation on the player or below it");
        // Called even when animator is null, so a player without PlayerAnimation yields a second
        // problem about the controller.
        CheckController(f, o, animator,
                        {{"moving", T::Bool},
                         {"whip", T::Trigger},
                         {"whipCancel", T::Trigger},
                         {"fall", T::Trigger},
                         {"hit", T::Trigger}},
                        {"Idle_Anim"});
        if (animator && animator->controller) {
            // The whip clip: the state the "whip" trigger leads to; its events in order.
            const auto& c = *animator->controller;
            const int whip = c.FindParameter("whip");
            const engine::AnimationClip* clip = nullptr;
            // Takes the clip from the first transition that has the trigger among its conditions
            // and leads to a state with a clip; later ones no longer count once clip is set.
            for (const auto& t : c.transitions())
                for (const auto& cond : t.conditions)
                    if (cond.parameter == whip && !clip) clip = c.states()[static_cast<std::size_t>(t.to)].clip.get();
            std::vector<std::string> events;
            if (clip)
                for (const auto& e : clip->events()) events.push_back(e.functionName);
            const std::vector<std::string> want{"OnWhipAnimSwing", "OnWhipAnimHit", "OnWhipAnimEnd"};
            // Other events on the clip are filtered out before the comparison, so swing, some
            // other call, hit, end passes, while hit before swing, or two hits, does not. With no
            // clip the list stays empty and is reported too.
            std::vector<std::string> seen;
            for (const auto& e : events)
                if (std::find(want.begin(), want.end(), e) != want.end()) seen.push_back(e);
            if (seen != want)
                Add(c.assetPath(), o, "clips",
                    "the whip clip calls OnWhipAnimSwing, OnWhipAnimHit and OnWhipAnimEnd, once each, in this order");
        }
        if (!level.hair) Add(f, o, "", "no PlayerHairControl");
        if (!level.hairCut) Add(f, o, "m_cutCollider", "the hair's cut trigger is not set");
        // The property names are looked up just when the material is there; an unset material
        // gives one problem instead of three.
        if (!level.hairStrands)
            Add(f, o, "m_hairMat", "the hair strands' material is not set");
        else
            for (const char* p : {"_FillAmount", "_BaseColor", "_EmissionColor"})
                if (!level.hairStrands->HasProperty(p))
                    Add(level.hairStrands->assetPath(), o, "m_hairMat",
                        std::string("the strands' material needs \"") + p + "\"");
        if (!level.hairMesh) Add(f, o, "m_meshHairRenderer", "the hair mesh renderer is not set");
        if (!level.hairTip) Add(f, o, "m_hairTipEdgeTransform", "the hair-tip marker is not set");
        if (level.hats.size() != 3 ||
            std::any_of(level.hats.begin(), level.hats.end(), [](const auto& h) { return !h; }))
            Add(f, o, "m_hats", "the player has three hats");
        // The range 0 to 2 matches the three hats asked for above.
        for (const auto& hat : level.hatPickups)
            if (hat->Index < 0 || hat->Index > 2)
                Add(f, hat->sceneObject().name(), "Index", "a hat pickup's index is 0 to 2");
    }

    void CheckFigures(const std::string& f, engine::World& w) {
        using T = engine::AnimatorParameterType;
        // Walks the whole tree below each root, so a figure is checked wherever it stands in the
        // scene. It is a std::function, captured by reference, because the lambda calls itself.
        std::function<void(engine::SceneObject&)> visit = [&](engine::SceneObject& o) {
            // The problem names the parent when there is one, and the figure's own object when it
            // is a root.
            if (o.GetComponent<MenAnimation>())
                CheckController(f, o.transform().parent() ? o.transform().parent()->sceneObject().name() : o.name(),
                                o.GetComponent<engine::Animator>(), {{"poseIndex", T::Float}, {"fall", T::Trigger}},
                                {});
            for (engine::Transform* child : o.transform().children()) visit(child->sceneObject());
        };
        for (engine::SceneObject* root : w.activeScene()->roots()) visit(*root);
    }

    // Finds the first Controller in the scene and returns the object its model field points to.
    // Null comes back in two cases: with no controller nothing is reported here, and with an unset
    // field a problem is added. The callers report a null as a missing screen either way. r_object
    // is set as soon as a controller is found.
    template <class Controller>
    engine::SceneObject* ModelOf(const std::string& f, engine::World& w, const char* p_field, std::string& r_object) {
        Controller* controller = nullptr;
        std::function<void(engine::SceneObject&)> visit = [&](engine::SceneObject& o) {
            if (!controller) controller = o.GetComponent<Controller>();
            for (engine::Transform* child : o.transform().children()) visit(child->sceneObject());
        };
        for (engine::SceneObject* root : w.activeScene()->roots()) visit(*root);
        if (!controller) return nullptr;
        r_object = controller->sceneObject().name();
        // p_field is the registered name of the field, which is how private fields are reached. An
        // unknown name throws a LoadError, which InScene passes on and which ends the checks of
        // that scene.
        auto* model = ComponentFields::ReadRef<engine::Component>(*controller, p_field);
        if (!model) {
            Add(f, r_object, p_field, "the screen's model template is not set");
            return nullptr;
        }
        // Read as a plain Component because its type does not matter: what counts is that a
        // CanvasScaler sits on the same object.
        const auto* canvas = ComponentFields::ReadRef<engine::Component>(*controller, "_canvas");
        if (!canvas || !canvas->sceneObject().template GetComponent<engine::CanvasScaler>())
            Add(f, r_object, "_canvas", "the screen's canvas needs a CanvasScaler");
        return &model->sceneObject();
    }

    // p_field is the model's member and serves the message; p_name is the name the scene object
    // must have. The two are passed apart because they need not be the same text.
    void CheckButton(const std::string& f, const std::string& o, engine::Button* p_button, const char* p_field,
                     const char* p_name) {
        if (!p_button)
            Add(f, o, p_field, "not set");
        else if (p_button->sceneObject().name() != p_name)
            Add(f, o, p_field, std::string("the button is the object \"") + p_name + "\" (runs press it by name)");
    }

    void CheckScreens(const std::string& f, engine::World& w) {
        std::string o;
        if (engine::SceneObject* hud = ModelOf<InGameUIController>(f, w, "m_InGameUIModel", o)) {
            const auto* m = hud->GetComponent<Velmora::UI::InGameUIModel>();
            // The test of m comes first and guards the rest; one message stands for whichever of
            // the parts is missing.
            if (!m || !m->CoinIcon || !m->CoinCountText || !m->TapReleaseWhipTutorialText ||
                !m->HoldSwipMoveTutorialText || !m->parentDisplay || !m->blackScreen)
                Add(f, hud->name(), "",
                    "the HUD model needs its display, cover, coin icon, counter and both tutorial texts");
        } else {
            Add(f, "", "", "no in-game HUD (InGameUIController) with a model");
        }
        if (engine::SceneObject* result = ModelOf<PostGameUIController>(f, w, "m_postGameUIModel", o)) {
            auto* m = result->GetComponent<Velmora::UI::PostGameUIModel>();
            if (!m || !m->SuccessSplashScreen || !m->FailSplashScreen)
                Add(f, result->name(), "", "the result screen's model needs both splash screens");
            // Separate from the splash-screen test, so a missing splash screen does not hide a
            // wrong button.
            if (m) {
                CheckButton(f, result->name(), m->RestartButton.get(), "RestartButton", "RestartButton");
                CheckButton(f, result->name(), m->NextLevelButton.get(), "NextLevelButton", "NextLevelButton");
            }
        } else {
            Add(f, "", "", "no result screen (PostGameUIController) with a model");
        }
    }

    void CheckLaunch(const std::string& f) {
        try {
            InScene(f, [&](engine::World& w) {
                std::string o;
                engine::SceneObject* start = ModelOf<GameStartUIController>(f, w, "m_gameStartUIModel", o);
                // m is null when there is no model object as well as when the object lacks the
                // model component, so start is known to be set where the button is checked.
                auto* m = start ? start->GetComponent<Velmora::UI::GameStartUIModel>() : nullptr;
                if (!m)
                    Add(f, "", "", "no start screen (GameStartUIController) with a model");
                else
                    CheckButton(f, start->name(), m->StartButton.get(), "StartButton", kStartButtonName);
            });
        } catch (const std::exception& e) {
            Add(f, "", "", e.what());
        }
    }

    fs::path m_dir;
    // In the order found: the files by path, then the level, then the launch scene.
    std::vector<ContentProblem> m_problems;
};

}  // namespace

// Builds a line such as: levels/a.json: object "Razor": field "tag": message. Empty parts are left
// out, and a problem without a file starts with "content".
std::string ContentProblem::ToString() const {
    std::string s = file.empty() ? "content" : file;
    if (!object.empty()) s += ": object \"" + object + "\"";
    if (!field.empty()) s += ": field \"" + field + "\"";
    return s + ": " + message;
}

// A fresh Checker per call, so no problem is carried over from an earlier one; the content folder
// stays set to p_contentDir afterwards.
std::vector<ContentProblem> CheckContent(const std::filesystem::path& p_contentDir) {
    return Checker(p_contentDir).Run();
}

}  // namespace app
