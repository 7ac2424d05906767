#pragma once
// World: the scenes, their objects, game time and the frame loop.
//
// One Step(dt) is one frame, in this order:
//   1. carry out a scene load requested during the last frame
//   2. advance game time
//   3. fixed steps of 0.02 s, as many as the accumulator holds: OnFixedUpdate, then systems'
//      OnFixedStep (trigger detection)
//   4. systems' OnInput (queued pointer events)
//   5. OnStart for behaviours not yet started
//   6. OnUpdate
//   7. resume due routines, then run due delayed calls
//   8. systems' OnAnimate (animators, then timeline directors)
//   9. OnLateUpdate, then systems' OnAfterLateUpdate (cameras)
//  10. systems' OnRender
//  11. carry out destructions; save the settings store if it changed
// Everything runs on one thread. The world constructed last (and still alive) is the current
// one, which the static accessors (Time, scene loading, singletons) use.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/invoke_queue.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine_scheduler.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/slot_list.h"
#include "engine/scene/world_system.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

namespace detail {
// One per system class; its address names the class (type_info compares may compare names).
template <class S>
inline const char SystemKey = 0;
}  // namespace detail

class World {
public:
    static constexpr float kFixedDeltaTime = 0.02f;
    using SceneBuilder = std::function<void(World&)>;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();
    // Makes another live world the current one (a second simulation steps in its own context,
    // see SimulationContext); returns the previous one.
    static World* SetCurrent(World* p_world);

    // ---- Frame loop and time ------------------------------------------------------------
    void Step(float dt);
    void Quit();  // OnQuit on every behaviour
    std::int64_t frameCount() const { return m_frame; }
    double timeAsDouble() const { return m_time; }
    float time() const { return static_cast<float>(m_time); }
    // Inside a fixed step these read the fixed step's values.
    float deltaTime() const { return m_deltaTime; }
    float fixedDeltaTime() const { return kFixedDeltaTime; }
    bool inFixedStep() const { return m_inFixedStep; }

    // The frame clock as a whole: a second world set to a first one's clock steps exactly as the
    // first would from there (same frame numbers, game times and fixed-step phase).
    struct Clock {
        std::int64_t frame = 0;
        double time = 0.0;
        double fixedTime = 0.0;
        double accumulator = 0.0;
        friend bool operator==(const Clock&, const Clock&) = default;
    };
    Clock clock() const { return {m_frame, m_time, m_fixedTime, m_accumulator}; }
    // Between frames only.
    void SetClock(const Clock& p_clock);

    // The state of one singleton class in this world (MonoSingleton and the like), found by an
    // address that stands for the class: each world has its own singletons.
    struct SingletonSlot {
        Ref<Object> instance;
        bool initialized = false;
        bool temporary = false;
    };
    SingletonSlot& singletonSlot(const void* p_key);

    // ---- Scenes -------------------------------------------------------------------------
    // A builder fills the scene being loaded (it becomes the active scene while building);
    // its objects are activated, parents before children, once it returns.
    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(std::string_view name) const;
    // Requests a load; it is carried out at the start of the next frame. Single mode: the
    // current scenes' objects deactivate, then are destroyed; survivors stay.
    void LoadScene(std::string name, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads now (start-up, tests). False, with a logged error, for an unknown name or a
    // builder that failed; nothing of a failed scene is left behind.
    bool LoadSceneNow(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // The first scene load that failed ("Scene \"X\" failed to load: <file>: <place>: ..."), or
    // empty: a play cannot go on past it.
    const std::string& loadFailure() const { return m_loadFailure; }
    std::string_view pendingSceneLoad() const { return m_pendingLoad; }
    // An empty loaded scene; it becomes the active scene when there is none.
    Scene& CreateScene(std::string name);
    Scene* activeScene() const { return m_activeScene; }
    void SetActiveScene(Scene& scene) { m_activeScene = &scene; }
    Scene* GetSceneByName(std::string_view name) const;
    // Loaded scenes in load order, not counting the survivors' scene.
    std::span<Scene* const> loadedScenes() const { return m_scenes; }
    int sceneCount() const { return static_cast<int>(m_scenes.size()); }
    Scene& survivorScene() { return *m_survivors; }
    // Marks a root object to survive scene loads (a child is re-parented to the root first).
    void MarkSurviveSceneLoad(SceneObject& object);

    // ---- Objects ------------------------------------------------------------------------
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
    // A template object tree lives outside every scene and never runs its lifecycle.
    SceneObject& CreateTemplate(std::string name, Transform* parent = nullptr);
    // Deep copy of an object tree; references into the tree are remapped to the copies. The
    // copy keeps the original's local placement, under `parent` (or as a root).
    SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr);
    SceneObject& Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                             Transform* parent = nullptr);
    // Destruction happens at the end of the frame; until then the object still reads as alive.
    void Destroy(Object& object);
    void DestroyImmediate(Object& object);
    std::size_t objectCount() const { return m_objects.size(); }

    // ---- Queries ------------------------------------------------------------------------
    // The first component of type T on an active object, loaded scenes in load order, then
    // survivors; roots in order, depth first.
    template <class T>
    T* FindFirstActive() const;
    template <class T>
    void FindAllActive(std::vector<T*>& out) const;
    // An active object by name, or by a path of names from a root ("Level/Enemies/Enemy 1").
    SceneObject* Find(std::string_view nameOrPath) const;
    // Calls `visit` for every object of the loaded scenes (and survivors), depth first.
    void ForEachObject(const std::function<void(SceneObject&)>& visit, bool includeInactive = true) const;

    // ---- Systems ------------------------------------------------------------------------
    template <class S>
    S& GetSystem();
    template <class S>
    S* FindSystem() const;

    // Watched transforms that moved since the last drain (see Transform::Watch), each once;
    // destroyed ones are skipped.
    void NoteMoved(Transform& t) { m_movedTransforms.emplace_back(&t); }
    template <class F>
    void DrainMovedTransforms(F&& visit) {
        for (std::size_t i = 0; i < m_movedTransforms.size(); ++i)
            if (Transform* t = m_movedTransforms[i].get()) {
                t->m_queuedMove = false;
                visit(*t);
            }
        m_movedTransforms.clear();
    }

    // Transforms with sleepers that moved since the last drain (see Transform::AddSleeper);
    // one may be listed more than once.
    void NoteSleeperMoved(Transform& t) { m_movedSleepers.emplace_back(&t); }
    template <class F>
    void DrainMovedSleepers(F&& visit) {
        for (std::size_t i = 0; i < m_movedSleepers.size(); ++i)
            if (Transform* t = m_movedSleepers[i].get()) visit(*t);
        m_movedSleepers.clear();
    }

    // Counts the moves and activation changes of far-watched transforms (Transform::AddFarSleeper).
    void NoteFarMove() { ++m_farMoves; }
    std::uint64_t farMoves() const { return m_farMoves; }

    RoutineScheduler& routines() { return m_routines; }
    InvokeQueue& invokes() { return m_invokes; }

    // A behaviour whose per-frame callbacks have nothing to do for a while may rest: it keeps its
    // places in the frame's lists, which skip it until it is roused (a walk under way calls it at
    // its place again). Deactivation ends a rest.
    void Rest(Behaviour& b);
    void Rouse(Behaviour& b);

    // Behaviour lifecycle, used by Behaviour and SceneObject.
    void EnableBehaviour(Behaviour& b);
    void DisableBehaviour(Behaviour& b, bool objectGoingInactive);
    void RefreshActivation(SceneObject& object);
    void ActivateComponent(Component& c);

private:
    friend class SceneObject;
    friend class Transform;

    struct SystemSlot {
        const void* type;  // SystemKey<S>: an address, so finding a system compares no names
        std::unique_ptr<WorldSystem> system;
    };
    template <class T>
    static void Collect(const SceneObject& o, std::vector<T*>& out, bool firstOnly);
    void AddSystem(const void* type, std::unique_ptr<WorldSystem> system);
    void InsertSystem(SystemSlot slot);
    // Calls one hook of every system; systems created meanwhile join after the pass.
    void RunSystems(void (WorldSystem::*hook)(World&));
    WorldSystem* FindSystemSlot(const void* type) const;

    SceneObject& NewObject(std::string name, bool isTemplate);
    SceneObject& CloneTree(const SceneObject& original, CloneContext& ctx,
                           std::vector<std::pair<const Component*, Component*>>& pairs);
    // A detached copy with every registered field copied and inner references remapped.
    SceneObject& CopyTree(const SceneObject& original);
    void Attach(SceneObject& object, Transform* parent, bool worldPositionStays);
    void DetachFromScene(SceneObject& object);
    void DestroyObjectNow(SceneObject& object);
    void FreeObjectTree(SceneObject& object);
    void DestroyComponentNow(Component& component);
    void DeactivateTree(SceneObject& object);
    void UpdateActivation(std::span<SceneObject* const> roots, bool forceInactive);
    void ApplySceneLoad();
    void UnloadScene(Scene& scene);
    void FlushDestroyed();
    template <class F>
    void ForEachActive(SlotList<Behaviour>& list, F&& call);

    World* m_previous = nullptr;
    std::int64_t m_frame = 0;
    double m_time = 0.0;
    double m_fixedTime = 0.0;
    double m_accumulator = 0.0;
    float m_deltaTime = 0.0f;
    float m_frameDeltaTime = 0.0f;
    bool m_inFixedStep = false;
    bool m_destroying = false;
    std::uint64_t m_farMoves = 0;

    std::vector<std::unique_ptr<Scene>> m_sceneStore;
    std::vector<Scene*> m_scenes;
    Scene* m_survivors = nullptr;
    Scene* m_activeScene = nullptr;
    int m_nextSceneHandle = 1;
    std::vector<std::pair<std::string, SceneBuilder>> m_sceneBuilders;
    std::string m_pendingLoad;
    LoadSceneMode m_pendingMode = LoadSceneMode::Single;
    bool m_hasPendingLoad = false;
    std::string m_loadFailure;

    std::vector<SceneObject*> m_objects;  // owned
    std::vector<Ref<Object>> m_destroyQueue;
    std::vector<Ref<Transform>> m_movedTransforms;
    std::vector<Ref<Transform>> m_movedSleepers;
    std::vector<Ref<SceneObject>> m_activationStack;
    std::vector<std::pair<Ref<SceneObject>, bool>> m_activationList;

    // The behaviours with each callback; a behaviour disabled during a walk leaves a hole there,
    // closed up between the frame's steps.
    SlotList<Behaviour> m_update{&Behaviour::m_updateIndex};
    SlotList<Behaviour> m_lateUpdate{&Behaviour::m_lateIndex};
    SlotList<Behaviour> m_fixedUpdate{&Behaviour::m_fixedIndex};
    std::vector<Ref<Behaviour>> m_startQueue;

    RoutineScheduler m_routines;
    InvokeQueue m_invokes;
    std::vector<SystemSlot> m_systems;
    std::vector<SystemSlot> m_newSystems;
    std::vector<std::pair<const void*, std::unique_ptr<SingletonSlot>>> m_singletons;
    int m_systemPass = 0;
};

template <class T>
void World::Collect(const SceneObject& o, std::vector<T*>& out, bool firstOnly) {
    if (!o.activeInHierarchy()) return;
    for (Component* c : o.components()) {
        if (auto* t = ComponentCast<T>(c)) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (Transform* child : o.transform().children()) {
        Collect(child->sceneObject(), out, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* World::FindFirstActive() const {
    std::vector<T*> found;
    auto scan = [&](const Scene* s) {
        for (SceneObject* root : s->roots()) {
            Collect(*root, found, true);
            if (!found.empty()) return true;
        }
        return false;
    };
    for (const Scene* s : m_scenes)
        if (scan(s)) return found.front();
    if (scan(m_survivors)) return found.front();
    return nullptr;
}

template <class T>
void World::FindAllActive(std::vector<T*>& out) const {
    for (const Scene* s : m_scenes)
        for (SceneObject* root : s->roots()) Collect(*root, out, false);
    for (SceneObject* root : m_survivors->roots()) Collect(*root, out, false);
}

template <class S>
S& World::GetSystem() {
    if (auto* s = FindSystemSlot(&detail::SystemKey<S>)) return *static_cast<S*>(s);
    auto system = std::make_unique<S>();
    S& ref = *system;
    AddSystem(&detail::SystemKey<S>, std::move(system));
    return ref;
}

template <class S>
S* World::FindSystem() const {
    return static_cast<S*>(FindSystemSlot(&detail::SystemKey<S>));
}

}  // namespace engine
