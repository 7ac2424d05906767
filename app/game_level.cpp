/*
 * Brings the game's scenes in from a content folder and turns a loaded level into a set of
 * handles. RegisterContentScenes prepares the asset database, then stores one builder per scene
 * name; nothing is read from the scene files until the world runs a builder. The level's builder
 * loads its file, then hands the result of FindGameLevel to the caller's hook. That search walks
 * the object tree once, follows the found components' fields to further parts, and sorts the
 * runway pieces last.
 */
#include "app/game_level.h"

#include <algorithm>
#include <cstdlib>

#include "app/component_fields.h"
#include "app/component_types.h"
#include "engine/assets/asset_loaders.h"
#include "engine/render/follow_camera.h"
#include "engine/scene/asset_database.h"
#include "engine/scene/scene_file.h"
#include "engine/ui/button.h"
#include "level/ending_area_trigger.h"
#include "level/level_loader.h"
#include "player/player_hats_control.h"

#ifndef HAIRWHIP_CONTENT_DIR
#define HAIRWHIP_CONTENT_DIR "content"
#endif

namespace app {
namespace {

template <class T>
void SortByZ(std::vector<engine::Ref<T>>& r_list) {
    // Every entry is dereferenced, so the list must hold live refs only. Pieces at the same z keep
    // the order in which the tree walk met them.
    std::stable_sort(r_list.begin(), r_list.end(), [](const engine::Ref<T>& a, const engine::Ref<T>& b) {
        return a->transform().position().z < b->transform().position().z;
    });
}

template <class A>
std::shared_ptr<A> AssetAt(const nlohmann::json& p_path) {
    // A field that holds no string, such as JSON null, gives null, and so does an asset of another
    // type than A.
    return p_path.is_string() ? std::dynamic_pointer_cast<A>(engine::AssetDatabase::Find(p_path.get<std::string>()))
                              : nullptr;
}

// Fills the slot with the first component that is a T and ignores later ones, so the order of the
// tree walk decides between duplicates.
template <class T>
void Take(engine::Ref<T>& r_slot, engine::Component* p_component) {
    if (!r_slot)
        if (auto* typed = dynamic_cast<T*>(p_component)) r_slot = typed;
}

}  // namespace

engine::Button* FindActiveButton(const engine::World& p_world, const std::string& p_name) {
    engine::Button* found = nullptr;
    p_world.ForEachObject(
        [&](engine::SceneObject& o) {
            // The walk goes on after a match, so the test on found keeps the first button. A
            // matching object without a button leaves found null and the search continues.
            if (!found && o.name() == p_name && o.activeInHierarchy()) found = o.GetComponent<engine::Button>();
        },
        false);
    return found;
}

std::filesystem::path DefaultContentDir() {
    // A variable that is set but empty counts as unset.
    if (const char* dir = std::getenv("HAIRWHIP_CONTENT"); dir && *dir) return dir;
    return HAIRWHIP_CONTENT_DIR;
}

void UseContentFolder(const std::filesystem::path& p_folder) {
    RegisterComponentTypes();
    // Assets are cached by content path: another folder's files are other assets.
    if (engine::AssetDatabase::root() != p_folder) engine::AssetDatabase::Clear();
    // Must follow the comparison above, which needs the previous root to tell whether the folder
    // changed.
    engine::AssetDatabase::SetRoot(p_folder);
    engine::RegisterStandardAssetLoaders();
}

void RegisterContentScenes(engine::World& p_world, const ContentScenes& p_scenes) {
    UseContentFolder(p_scenes.folder);
    const std::filesystem::path launch = p_scenes.folder / kLaunchSceneFile;
    const std::filesystem::path level = p_scenes.folder / p_scenes.levelFile;
    // The builders run on later loads, when p_scenes may be gone, so they capture copies of the
    // paths and the hook.
    p_world.RegisterScene(kLaunchSceneName, [launch](engine::World& w) { engine::SceneFile::Load(w, launch); });
    p_world.RegisterScene(kLevelSceneName, [level, onLoaded = p_scenes.onLevelLoaded](engine::World& w) {
        engine::SceneFile::Load(w, level);
        if (onLoaded) onLoaded(FindGameLevel(w));
    });
}

GameLevel FindGameLevel(engine::World& p_world, const engine::Scene* p_scene) {
    GameLevel level;
    const engine::Scene* scene = p_scene ? p_scene : p_world.activeScene();
    // Without a scene every handle is empty and every list has no entries.
    if (!scene) return level;
    // A std::function, because the lambda has to call itself for the children. It visits a parent
    // before its children and does not test whether objects are active.
    std::function<void(engine::SceneObject&)> visit = [&](engine::SceneObject& o) {
        if (o.CompareTag("BuzzSaw")) level.saws.emplace_back(&o);
        if (o.CompareTag("WhipTutorial")) level.whipTutorials.emplace_back(&o);
        for (engine::Component* c : o.components()) {
            Take(level.settings, c);
            Take(level.recycler, c);
            Take(level.pools, c);
            Take(level.sfx, c);
            Take(level.coins, c);
            Take(level.analytics, c);
            Take(level.endScene, c);
            Take(level.camera, c);
            Take(level.input, c);
            Take(level.movement, c);
            Take(level.whip, c);
            Take(level.collecting, c);
            Take(level.animation, c);
            Take(level.hair, c);
            if (auto* p = dynamic_cast<HairCollectible*>(c)) level.hairPickups.emplace_back(p);
            if (auto* p = dynamic_cast<HatCollectible*>(c)) level.hatPickups.emplace_back(p);
            if (auto* p = dynamic_cast<EnemyControl*>(c)) level.enemies.emplace_back(p);
            if (auto* p = dynamic_cast<BreakableWall*>(c)) level.walls.emplace_back(p);
            if (auto* p = dynamic_cast<RazorObstacle*>(c)) level.razors.emplace_back(p);
            if (auto* p = dynamic_cast<EndingAreaTrigger*>(c); p && !level.finish) level.finish = &p->transform();
            if (auto* p = dynamic_cast<LevelLoader*>(c); p && level.laneX.empty()) {
                const int lanes = ComponentFields::Read(*p, "_laneDivisions").get<int>();
                const float size = static_cast<float>(ComponentFields::Read(*p, "_laneSize").get<int>());
                // Centres the lanes on x = 0: 3 lanes over a size of 6 give (0 - 1) * 6 / 3 = -2,
                // then 0 and 2. With zero lanes the loop, and so the division, never runs.
                for (int i = 0; i < lanes; ++i)
                    level.laneX.push_back((static_cast<float>(i) - static_cast<float>(lanes - 1) * 0.5f) * size /
                                          static_cast<float>(lanes));
            }
        }
        for (engine::Transform* child : o.transform().children()) visit(child->sceneObject());
    };
    for (engine::SceneObject* root : scene->roots()) visit(*root);

    if (level.movement) level.player = &level.movement->sceneObject();
    // The parts below are reached through the components' own fields, looked up by name, so
    // renaming a field means changing its string here too.
    if (PlayerWhipControl* whip = level.whip.get())
        level.hairTip = ComponentFields::ReadRef<engine::Transform>(*whip, "m_hairTipEdgeTransform");
    if (PlayerHairControl* hair = level.hair.get()) {
        level.hairCut = ComponentFields::ReadRef<PlayerHairCutCollider>(*hair, "m_cutCollider");
        level.hairMesh = ComponentFields::ReadRef<engine::MeshRenderer>(*hair, "m_meshHairRenderer");
        level.hairStrands = AssetAt<engine::Material>(ComponentFields::Read(*hair, "m_hairMat"));
    }
    if (level.player)
        if (auto* hats = level.player->GetComponent<PlayerHatsControl>())
            for (engine::SceneObject* hat : ComponentFields::ReadRefs<engine::SceneObject>(*hats, "m_hats"))
                level.hats.emplace_back(hat);
    if (EndSceneDirectorController* end = level.endScene.get()) {
        // An asset that can't be resolved still adds a null entry, which keeps each index in step
        // with the component's list.
        for (const auto& path : ComponentFields::Read(*end, "m_playableAssets"))
            level.endScenes.push_back(AssetAt<engine::TimelineAsset>(path));
        for (engine::Transform* man : ComponentFields::ReadRefs<engine::Transform>(*end, "m_multiplierTransform"))
            level.multiplierMen.emplace_back(man);
        level.endSpot = ComponentFields::ReadRef<engine::Transform>(*end, "m_playerEndSceneSpotTransform");
    }
    SortByZ(level.hairPickups);
    SortByZ(level.hatPickups);
    SortByZ(level.enemies);
    SortByZ(level.walls);
    SortByZ(level.saws);
    SortByZ(level.razors);
    return level;
}

}  // namespace app
