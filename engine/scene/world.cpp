/*
 * Runs a scene graph frame by frame and owns the life of its objects, from creation through
 * activation to destruction. Step drives the systems and the behaviour lists, while structural
 * changes such as attaching, cloning, loading and destroying all end in UpdateActivation or
 * FreeObjectTree, which run the lifecycle callbacks. Those callbacks may call back into the world
 * at nearly any point, so the code works on copied lists, indices and Ref handles and checks again
 * after a callback that its object still exists. Scene loads and Destroy calls are queued and
 * carried out at fixed points of Step. The worlds share one current-world pointer and the routine
 * clock, which must follow whichever world is current.
 */
#include "engine/scene/world.h"

#include <algorithm>
#include <exception>

#include "engine/scene/field_traits.h"
#include "engine/services/log.h"
#include "engine/services/settings_store.h"
#include "engine/services/trace.h"

namespace engine {
namespace {
World* g_current = nullptr;
}

// m_previous takes the old current world before the body overwrites g_current, so worlds nest like
// a stack and the destructor can step back.
World::World() : m_previous(g_current) {
    g_current = this;
    detail::g_routineClock = {};
    Trace::ClearClock();  // what a new world traces before its first frame has no stale stamp
    // The survivors' scene lives in m_sceneStore but not in m_scenes, so scene counts, name
    // lookups and Single loads pass it by. It takes handle 1.
    m_sceneStore.push_back(std::make_unique<Scene>());
    m_survivors = m_sceneStore.back().get();
    m_survivors->m_name = "DontDestroyOnLoad";
    m_survivors->m_handle = m_nextSceneHandle++;
}

World::~World() {
    World* outer = g_current;
    g_current = this;  // teardown callbacks reach this world
    m_destroying = true;
    // UnloadScene erases from m_scenes, so the loop walks a copy.
    for (Scene* scene : std::vector<Scene*>(m_scenes)) UnloadScene(*scene);
    UnloadScene(*m_survivors);
    // Templates and detached trees are what is left.
    while (!m_objects.empty()) FreeObjectTree(m_objects.back()->m_transform->root().sceneObject());
    // Systems go after the objects, so OnDeactivate and OnDestroyed can still find them during
    // teardown.
    m_systems.clear();
    // If this world was current when destruction began, the one before it takes over. If another
    // was current, that one stays: destroying a background world does not switch the foreground.
    g_current = outer == this ? m_previous : outer;
    if (g_current) {
        detail::g_routineClock = {g_current->m_frame, g_current->m_time};
        Trace::SetClock(g_current->m_frame, g_current->m_time);
    } else {
        Trace::ClearClock();
    }
}

World& World::Current() {
    if (!g_current) {
        Log::Error("No world exists; the engine needs one before game code runs");
        std::terminate();
    }
    return *g_current;
}

World* World::CurrentOrNull() { return g_current; }

World* World::SetCurrent(World* p_world) {
    World* previous = g_current;
    g_current = p_world;
    // Null is accepted and leaves no current world; the routine clock then keeps its last values.
    if (p_world) {
        detail::g_routineClock = {p_world->m_frame, p_world->m_time};
        if (g_traceOn) Trace::SetClock(p_world->m_frame, p_world->m_time);
    }
    return previous;
}

void World::SetClock(const Clock& p_clock) {
    m_frame = p_clock.frame;
    m_time = p_clock.time;
    m_fixedTime = p_clock.fixedTime;
    m_accumulator = p_clock.accumulator;
    // The routine clock belongs to the current world, so a world set in the background must not
    // overwrite it. Its own values are put there when it is made current or stepped.
    if (g_current == this) detail::g_routineClock = {m_frame, m_time};
}

World::SingletonSlot& World::singletonSlot(const void* p_key) {
    for (auto& [key, slot] : m_singletons)
        if (key == p_key) return *slot;
    // Slots are held by pointer, so a reference returned earlier stays valid when the vector
    // grows.
    m_singletons.emplace_back(p_key, std::make_unique<SingletonSlot>());
    return *m_singletons.back().second;
}

// ---- Systems --------------------------------------------------------------------------------

void World::AddSystem(const void* type, std::unique_ptr<WorldSystem> system) {
    SystemSlot slot{type, std::move(system)};
    if (m_systemPass > 0)
        m_newSystems.push_back(std::move(slot));  // the list is being walked
    else
        InsertSystem(std::move(slot));
}

void World::InsertSystem(SystemSlot slot) {
    const int order = slot.system->Order();
    // Finds the first system with a greater order, so equal orders keep their order of arrival.
    // With orders 10, 20, 20 in the list, a new 10 goes to index 1 and a new 20 to the end.
    auto it = std::find_if(m_systems.begin(), m_systems.end(),
                           [&](const SystemSlot& s) { return s.system->Order() > order; });
    m_systems.insert(it, std::move(slot));
}

void World::RunSystems(void (WorldSystem::*hook)(World&)) {
    // A depth count rather than a flag, because passes nest: a hook that calls LoadSceneNow in
    // Single mode starts an OnSceneUnload pass. Waiting systems join when the outermost pass ends,
    // since an insertion before that would shift the indices still being walked.
    ++m_systemPass;
    for (std::size_t i = 0; i < m_systems.size(); ++i) (m_systems[i].system.get()->*hook)(*this);
    if (--m_systemPass == 0 && !m_newSystems.empty()) {
        std::vector<SystemSlot> joining = std::move(m_newSystems);
        m_newSystems.clear();
        for (SystemSlot& slot : joining) InsertSystem(std::move(slot));
    }
}

WorldSystem* World::FindSystemSlot(const void* type) const {
    for (const SystemSlot& s : m_systems)
        if (s.type == type) return s.system.get();
    // A system created during a pass is found here before it has joined the list; otherwise
    // GetSystem would build a second one of the same class.
    for (const SystemSlot& s : m_newSystems)
        if (s.type == type) return s.system.get();
    return nullptr;
}

// ---- Frame loop -----------------------------------------------------------------------------

template <class F>
void World::ForEachActive(SlotList<Behaviour>& list, F&& call) {
    // The slot count is taken once, so slots added by a callback wait for the next walk. The
    // m_started test keeps OnStart ahead of the frame callbacks: a behaviour activated by a scene
    // load gets no OnFixedUpdate in that first frame, because fixed steps come before the start
    // queue.
    const std::size_t n = list.slots();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = list[i];
        if (b && b->m_started) call(*b);
    }
}

void World::Step(float dt) {
    // Another world may have used the shared clock since the last step, so it is set before the
    // load runs any callbacks. Those still see the previous frame's number and time, as the frame
    // advances only afterwards.
    detail::g_routineClock = {m_frame, m_time};
    ApplySceneLoad();

    ++m_frame;
    m_frameDeltaTime = dt;
    m_deltaTime = dt;
    m_time += static_cast<double>(dt);
    detail::g_routineClock = {m_frame, m_time};
    if (g_traceOn) Trace::SetClock(m_frame, m_time);

    // Closing holes moves entries, so this runs only between walks, when no index into the lists
    // is in use.
    auto compact = [this] {
        m_update.Compact();
        m_lateUpdate.Compact();
        m_fixedUpdate.Compact();
    };

    m_accumulator += static_cast<double>(dt);
    // The small tolerance lets a step run when rounding leaves the accumulator a hair short of
    // 0.02. With dt 0.05 the first frame runs two steps and carries about 0.01 over; the second
    // then holds about 0.06 and runs three. The number of steps has no cap, so a dt of 1 second
    // runs 50.
    while (m_accumulator + 1e-9 >= static_cast<double>(kFixedDeltaTime)) {
        m_accumulator -= static_cast<double>(kFixedDeltaTime);
        m_fixedTime += static_cast<double>(kFixedDeltaTime);
        m_inFixedStep = true;
        m_deltaTime = kFixedDeltaTime;
        ForEachActive(m_fixedUpdate, [](Behaviour& b) { b.OnFixedUpdate(); });
        RunSystems(&WorldSystem::OnFixedStep);
        m_inFixedStep = false;
        m_deltaTime = dt;
        compact();
    }

    RunSystems(&WorldSystem::OnInput);

    // The size is read again each time round: an OnStart that activates further behaviours appends
    // to this queue, and they start in the same frame.
    for (std::size_t i = 0; i < m_startQueue.size(); ++i) {
        Behaviour* b = m_startQueue[i].get();
        if (!b) continue;
        // Cleared even when the behaviour is inactive now, so that a later activation can queue it
        // again.
        b->m_startQueued = false;
        if (b->m_activated && !b->m_started) {
            // Set before the call, so a behaviour that switches itself off and on inside OnStart
            // is not queued for a second start.
            b->m_started = true;
            b->OnStart();
        }
    }
    m_startQueue.clear();

    ForEachActive(m_update, [](Behaviour& b) { b.OnUpdate(); });
    compact();

    RunSystems(&WorldSystem::OnRoutines);
    m_routines.Pass(m_frame, m_time);
    m_invokes.Run(m_time);
    compact();

    RunSystems(&WorldSystem::OnAnimate);

    ForEachActive(m_lateUpdate, [](Behaviour& b) { b.OnLateUpdate(); });
    RunSystems(&WorldSystem::OnAfterLateUpdate);
    compact();

    RunSystems(&WorldSystem::OnRender);

    // Runs after OnRender, so an object passed to Destroy during the frame is still there when
    // that frame is drawn.
    FlushDestroyed();
    compact();
    SettingsStore& store = SettingsStore::Current();
    store.Save();  // hands changes to the writer; never waits for the disk
}

void World::Quit() {
    // Handlers are called from a collected list of Refs, because one OnQuit may destroy objects
    // that the walk or a later call would touch. Inactive behaviours are included if OnCreate has
    // run for them.
    std::vector<Ref<Behaviour>> all;
    ForEachObject([&](SceneObject& o) {
        for (Component* c : o.components())
            if (auto* b = ComponentCast<Behaviour>(c); b && b->m_created) all.emplace_back(b);
    });
    for (auto& ref : all)
        if (Behaviour* b = ref.get()) b->OnQuit();
    SettingsStore::Current().Flush();  // what the quit handlers stored, too
}

// ---- Lifecycle ------------------------------------------------------------------------------

void World::EnableBehaviour(Behaviour& b) {
    if (b.m_activated) return;
    b.m_activated = true;
    // The type's flags decide which lists the behaviour joins, so one without a per-frame callback
    // costs nothing in the walks.
    const std::uint32_t flags = b.GetType().callbacks;
    if (flags & detail::kHasUpdate) m_update.Add(b);
    if (flags & detail::kHasLateUpdate) m_lateUpdate.Add(b);
    if (flags & detail::kHasFixedUpdate) m_fixedUpdate.Add(b);
    // Both flags are needed: m_started limits OnStart to one call, and m_startQueued prevents a
    // second entry when a behaviour is switched off and on before the queue runs.
    if (!b.m_started && !b.m_startQueued) {
        b.m_startQueued = true;
        m_startQueue.emplace_back(&b);
    }
    // Called last, when the lists and flags are complete, so a behaviour that disables itself here
    // is taken out again properly by DisableBehaviour.
    b.OnActivate();
}

void World::DisableBehaviour(Behaviour& b, bool objectGoingInactive) {
    if (!b.m_activated) return;
    // Cleared before the callback, so a nested call for the same behaviour returns at once and
    // OnDeactivate runs once per activation.
    b.m_activated = false;
    m_update.Remove(b);
    m_lateUpdate.Remove(b);
    m_fixedUpdate.Remove(b);
    // Routines stop when the object goes inactive or the behaviour is destroyed; switching off
    // just the component lets them run on.
    if (objectGoingInactive) m_routines.StopAll(b);
    b.OnDeactivate();
    // Comes after OnDeactivate, so connections made inside that callback are dropped too.
    b.m_connections.Clear();
}

void World::Rest(Behaviour& b) {
    m_update.Rest(b);
    m_lateUpdate.Rest(b);
    m_fixedUpdate.Rest(b);
}

void World::Rouse(Behaviour& b) {
    m_update.Rouse(b);
    m_lateUpdate.Rouse(b);
    m_fixedUpdate.Rouse(b);
}

// OnCreate runs once, and also for a component that is not enabled; only OnActivate depends on
// m_enabled.
void World::ActivateComponent(Component& c) {
    auto* b = ComponentCast<Behaviour>(&c);
    if (!b) return;
    Ref<Behaviour> alive(b);
    if (!b->m_created) {
        b->m_created = true;
        b->OnCreate();
        if (!alive) return;  // it removed itself
    }
    // OnCreate may have disabled the component, deactivated its object or already activated it, so
    // the whole condition is read after the call.
    if (b->m_enabled && !b->m_activated && b->sceneObject().m_activeInHierarchy) EnableBehaviour(*b);
}

void World::RefreshActivation(SceneObject& root) {
    SceneObject* roots[] = {&root};
    UpdateActivation(roots, false);
}

// Forces the tree inactive whatever its parent's state and leaves m_activeSelf as it was.
// Destruction and scene unloading use it to get the deactivation callbacks without changing
// settings.
void World::DeactivateTree(SceneObject& object) {
    SceneObject* roots[] = {&object};
    UpdateActivation(roots, true);
}

// Works in two passes over shared buffers. Callbacks can call this function again, so each call
// uses only the entries of m_activationList from its own base on, and cuts the list back to that
// base at the end. The stack can be shared because it is empty before the first callback runs.
void World::UpdateActivation(std::span<SceneObject* const> roots, bool forceInactive) {
    // Mark every subtree first, so that a component being created can already find the active
    // components elsewhere in what is being activated (a loaded scene activates all its roots
    // in one pass); then run the callbacks in order, parents before children.
    const std::size_t base = m_activationList.size();
    m_activationStack.clear();
    // Pushed in reverse so that they pop in order: roots A and B, where A has a child A1, are
    // listed as A, A1, B.
    for (std::size_t r = roots.size(); r-- > 0;) m_activationStack.emplace_back(roots[r]);
    while (!m_activationStack.empty()) {
        SceneObject* o = m_activationStack.back().get();
        m_activationStack.pop_back();
        if (!o) continue;
        // A root takes its state from its scene, which keeps the objects of a scene under
        // construction inactive until m_loaded is set.
        bool parentActive;
        if (Transform* parent = o->m_transform->m_parent)
            parentActive = parent->sceneObject().m_activeInHierarchy;
        else
            parentActive = o->m_scene && o->m_scene->m_loaded && !o->m_isTemplate;
        const bool now = !forceInactive && parentActive && o->m_activeSelf;
        // An unchanged object ends the descent: its children's state depends on this one and on
        // their own m_activeSelf, so nothing below it needs a change.
        if (now == o->m_activeInHierarchy) continue;
        o->m_activeInHierarchy = now;
        if (o->m_transform->m_farSleepers > 0) ++m_farMoves;
        if (o->m_transform->m_rouser != Ref<Behaviour>()) o->m_transform->RouseWatcher();
        m_activationList.emplace_back(Ref<SceneObject>(o), now);
        const auto& children = o->m_transform->m_children;
        for (std::size_t i = children.size(); i-- > 0;) m_activationStack.emplace_back(&children[i]->sceneObject());
    }
    const std::size_t end = m_activationList.size();
    for (std::size_t k = base; k < end; ++k) {
        SceneObject* o = m_activationList[k].first.get();
        const bool target = m_activationList[k].second;
        // A callback may have changed this object's state meanwhile; then it ran its own.
        if (!o || o->m_activeInHierarchy != target) continue;
        Ref<SceneObject> alive(o);
        if (target) {
            std::size_t i = 0;
            while (alive && o->m_activeInHierarchy && i < o->m_components.size()) {
                Component* c = o->m_components[i];
                Ref<Component> comp(c);
                ActivateComponent(*c);
                // A component that removed itself let the next one slide into its index, so the
                // index must stay. With components T, A, B and A gone during its OnCreate, index 1
                // now holds B, which would otherwise be skipped.
                if (!comp && alive && i < o->m_components.size() && o->m_components[i] != c) continue;
                ++i;
            }
        } else {
            for (std::size_t i = 0; alive && i < o->m_components.size(); ++i)
                if (auto* b = ComponentCast<Behaviour>(o->m_components[i])) DisableBehaviour(*b, true);
        }
    }
    // Drops this call's entries and keeps those of an outer call that is still walking its own
    // range.
    m_activationList.resize(base);
}

// ---- Objects --------------------------------------------------------------------------------

SceneObject& World::NewObject(std::string name, bool isTemplate) {
    auto* o = new SceneObject(*this, std::move(name));
    o->m_isTemplate = isTemplate;
    auto* t = new Transform();
    t->m_owner = o;
    o->m_transform = t;
    o->m_components.push_back(t);
    o->m_worldIndex = m_objects.size();
    m_objects.push_back(o);
    return *o;
}

SceneObject& World::CreateObject(std::string name, Transform* parent) {
    SceneObject& o = NewObject(std::move(name), false);
    Attach(o, parent, false);
    return o;
}

// Links the template by hand instead of through Attach, so it enters no scene and triggers no
// activation. Under a parent that is not a template, an error is logged and the new template is
// still returned, without a parent.
SceneObject& World::CreateTemplate(std::string name, Transform* parent) {
    SceneObject& o = NewObject(std::move(name), true);
    if (parent && parent->sceneObject().m_isTemplate) {
        o.m_transform->m_parent = parent;
        parent->m_children.push_back(o.m_transform);
    } else if (parent) {
        Log::Error("A template can only be placed under another template", o.name());
    }
    return o;
}

namespace {
// Each object stores its own scene pointer, so a move has to rewrite the whole tree. The setter is
// passed in because the lambdas written inside World's members have access to m_scene and this
// free function does not.
void SetSceneRecursive(SceneObject& o, Scene* scene, void (*set)(SceneObject&, Scene*)) {
    set(o, scene);
    for (Transform* child : o.transform().children()) SetSceneRecursive(child->sceneObject(), scene, set);
}
}  // namespace

// Unlinks the object but leaves m_scene set; Attach reads it afterwards to choose the scene for a
// new root. The remaining siblings keep their order.
void World::DetachFromScene(SceneObject& o) {
    Transform& t = *o.m_transform;
    if (t.m_parent) {
        auto& siblings = t.m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
        t.m_parent = nullptr;
    } else if (o.m_scene) {
        auto& roots = o.m_scene->m_roots;
        roots.erase(std::remove(roots.begin(), roots.end(), &o), roots.end());
    }
}

void World::Attach(SceneObject& o, Transform* parent, bool worldPositionStays) {
    Transform& t = *o.m_transform;
    // Both refusals come before any change, so the object stays where it was. A cycle would make
    // the recursive tree walks endless.
    if (parent && parent->IsChildOf(t)) {
        Log::Error("Cannot make an object a child of itself or of its own descendant", o.name());
        return;
    }
    if (parent && parent->sceneObject().m_isTemplate != o.m_isTemplate) {
        Log::Error("Templates and scene objects cannot be parented to each other", o.name());
        return;
    }
    // Read before detaching, because world placement depends on the old parent.
    const Vector3 worldPos = t.position();
    const Quaternion worldRot = t.rotation();
    const Vector3 worldScale = t.lossyScale();
    const bool wasAttached = t.m_parent || (o.m_scene && !o.m_isTemplate);

    DetachFromScene(o);
    Scene* scene;
    if (parent) {
        t.m_parent = parent;
        parent->m_children.push_back(&t);
        scene = parent->sceneObject().m_scene;
    } else {
        // An object that already has a scene stays in it, loaded or not, so a child taken out from
        // under a survivor remains a survivor. One without a scene goes to the active scene, or to
        // a new one if there is none.
        scene = o.m_scene && o.m_scene->m_loaded ? o.m_scene : m_activeScene;
        if (o.m_scene && !o.m_scene->m_loaded) scene = o.m_scene;  // a scene being built
        if (!scene) scene = &CreateScene("Untitled");
        scene->m_roots.push_back(&o);
    }
    if (!o.m_isTemplate) SetSceneRecursive(o, scene, [](SceneObject& x, Scene* s) { x.m_scene = s; });

    if (worldPositionStays && wasAttached) {
        if (parent) {
            t.m_localPosition = parent->InverseTransformPoint(worldPos);
            t.m_localRotation = Quaternion::Inverse(parent->rotation()) * worldRot;
            const Vector3 ps = parent->lossyScale();
            // A world scale of 6 under a parent scale of 2 gives a local 3. A parent axis of zero
            // gives 0 rather than a division by zero.
            auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
            t.m_localScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
        } else {
            t.m_localPosition = worldPos;
            t.m_localRotation = worldRot;
            t.m_localScale = worldScale;
        }
    }
    t.Touch();
    // The new parent or scene can change whether the tree is active; callbacks run only now, with
    // links and placement final.
    if (!o.m_isTemplate) RefreshActivation(o);
}

// Builds only the structure: objects, components and links, recorded in ctx.copies and pairs. No
// registered field is copied yet. The copies are scene objects even when the original is a
// template, and component types without a create function are left out.
SceneObject& World::CloneTree(const SceneObject& original, CloneContext& ctx,
                              std::vector<std::pair<const Component*, Component*>>& pairs) {
    SceneObject& copy = NewObject(original.m_name, false);
    copy.m_tag = original.m_tag;
    copy.m_layer = original.m_layer;
    copy.m_activeSelf = original.m_activeSelf;
    ctx.copies[&original] = &copy;
    ctx.copies[original.m_transform] = copy.m_transform;
    pairs.emplace_back(original.m_transform, copy.m_transform);
    for (Component* c : original.m_components) {
        if (c == original.m_transform) continue;
        const TypeInfo& type = c->GetType();
        if (!type.create) continue;
        Component* made = type.create();
        made->m_owner = &copy;
        copy.m_components.push_back(made);
        ctx.copies[c] = made;
        pairs.emplace_back(c, made);
    }
    for (Transform* child : original.m_transform->m_children) {
        SceneObject& childCopy = CloneTree(child->sceneObject(), ctx, pairs);
        childCopy.m_transform->m_parent = copy.m_transform;
        copy.m_transform->m_children.push_back(childCopy.m_transform);
    }
    return copy;
}

SceneObject& World::CopyTree(const SceneObject& original) {
    CloneContext ctx;
    std::vector<std::pair<const Component*, Component*>> pairs;
    SceneObject& copy = CloneTree(original, ctx, pairs);
    // Runs after the whole tree exists, since a field early in the tree may refer to an object
    // made later and needs its copy in ctx. Each pair is walked up through its base types so that
    // inherited fields are copied as well; the transforms are in pairs too.
    for (auto& [from, to] : pairs) {
        auto* src = const_cast<Component*>(from);
        for (const TypeInfo* t = &from->GetType(); t; t = t->base)
            for (const FieldInfo& f : t->fields) f.access->Copy(t->self(to), t->self(src), ctx);
    }
    return copy;
}

SceneObject& World::Instantiate(const SceneObject& original, Transform* parent) {
    SceneObject& copy = CopyTree(original);
    Attach(copy, parent, false);
    return copy;
}

SceneObject& World::Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
    // Place before activation so that OnCreate and OnActivate see the final placement.
    SceneObject& copy = CopyTree(original);
    const bool active = copy.m_activeSelf;
    // With the copy switched off, Attach links it without running callbacks. SetActive then
    // restores the original's own setting, so a copy of an inactive object stays inactive.
    copy.m_activeSelf = false;
    Attach(copy, parent, false);
    copy.m_transform->SetPositionAndRotation(position, rotation);
    copy.SetActive(active);
    return copy;
}

void World::Destroy(Object& object) {
    if (auto* o = dynamic_cast<SceneObject*>(&object)) {
        if (o->m_pendingDestroy) return;
        o->m_pendingDestroy = true;
    } else if (dynamic_cast<Transform*>(&object)) {
        Log::Error("The transform cannot be destroyed on its own; destroy the object", object.name());
        return;
    }
    // A component can be queued twice; the second Ref is empty by the time the queue reaches it
    // and is skipped.
    m_destroyQueue.emplace_back(&object);
}

// Callbacks run and the memory is freed before this returns, so the caller must not use the
// reference afterwards.
void World::DestroyImmediate(Object& object) {
    if (auto* o = dynamic_cast<SceneObject*>(&object)) {
        DestroyObjectNow(*o);
    } else if (auto* c = dynamic_cast<Component*>(&object)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("The transform cannot be destroyed on its own; destroy the object", object.name());
            return;
        }
        DestroyComponentNow(*c);
    }
}

void World::FlushDestroyed() {
    // OnDestroyed may queue more destructions; reading the size each time carries them out in the
    // same flush. Entries already freed along with a parent read as null.
    for (std::size_t i = 0; i < m_destroyQueue.size(); ++i) {
        Object* o = m_destroyQueue[i].get();
        if (!o) continue;
        if (auto* so = dynamic_cast<SceneObject*>(o))
            DestroyObjectNow(*so);
        else if (auto* c = dynamic_cast<Component*>(o))
            DestroyComponentNow(*c);
    }
    m_destroyQueue.clear();
}

// The whole tree is deactivated while it is still intact, then unlinked, then freed. A
// deactivation callback may destroy the object at once, hence the check before going on.
void World::DestroyObjectNow(SceneObject& object) {
    Ref<SceneObject> alive(&object);
    object.m_pendingDestroy = true;
    if (object.m_activeInHierarchy) DeactivateTree(object);
    if (!alive) return;
    DetachFromScene(object);
    FreeObjectTree(object);
}

void World::FreeObjectTree(SceneObject& object) {
    for (Transform* child : std::vector<Transform*>(object.m_transform->m_children))
        FreeObjectTree(child->sceneObject());
    // The callbacks run from the last component to the first, and deletion waits until they are
    // finished, so OnDestroyed can still use the other components of its object.
    for (std::size_t i = object.m_components.size(); i-- > 0;) {
        Component* c = object.m_components[i];
        if (auto* b = ComponentCast<Behaviour>(c)) {
            DisableBehaviour(*b, true);
            // DisableBehaviour returns early for a behaviour that was already switched off, whose
            // routines may still be running, so they are stopped here.
            m_routines.StopAll(*b);
            if (b->m_created) b->OnDestroyed();
        }
    }
    for (Component* c : object.m_components) delete c;
    object.m_components.clear();
    const std::size_t index = object.m_worldIndex;
    // Fills the gap with the last object: removing index 1 of 5 moves the object at 4 to 1 and
    // updates its stored index. The order of m_objects therefore carries no meaning.
    m_objects[index] = m_objects.back();
    m_objects[index]->m_worldIndex = index;
    m_objects.pop_back();
    delete &object;
}

void World::DestroyComponentNow(Component& component) {
    SceneObject& owner = component.sceneObject();
    if (auto* b = ComponentCast<Behaviour>(&component)) {
        // Either callback may destroy the component itself, so its existence is checked after each
        // one to avoid deleting it twice.
        Ref<Behaviour> alive(b);
        DisableBehaviour(*b, true);
        if (!alive) return;
        m_routines.StopAll(*b);
        if (b->m_created) b->OnDestroyed();
        if (!alive) return;
    }
    auto& list = owner.m_components;
    list.erase(std::remove(list.begin(), list.end(), &component), list.end());
    delete &component;
}

// ---- Scenes ---------------------------------------------------------------------------------

Scene& World::CreateScene(std::string name) {
    m_sceneStore.push_back(std::make_unique<Scene>());
    Scene& s = *m_sceneStore.back();
    s.m_name = std::move(name);
    s.m_handle = m_nextSceneHandle++;
    m_scenes.push_back(&s);
    if (!m_activeScene) m_activeScene = &s;
    return s;
}

Scene* World::GetSceneByName(std::string_view name) const {
    for (Scene* s : m_scenes)
        if (s->m_name == name) return s;
    return nullptr;
}

void World::RegisterScene(std::string name, SceneBuilder builder) {
    for (auto& [n, b] : m_sceneBuilders)
        if (n == name) {
            b = std::move(builder);
            return;
        }
    m_sceneBuilders.emplace_back(std::move(name), std::move(builder));
}

bool World::HasScene(std::string_view name) const {
    for (const auto& [n, b] : m_sceneBuilders)
        if (n == name) return true;
    return false;
}

// Only one request is held: a later call in the same frame replaces the earlier one. The name is
// not checked until the load is carried out.
void World::LoadScene(std::string name, LoadSceneMode mode) {
    if (g_traceOn) Trace::Emit("scene_load_requested", {{"scene", name}});
    m_pendingLoad = std::move(name);
    m_pendingMode = mode;
    m_hasPendingLoad = true;
}

void World::ApplySceneLoad() {
    if (!m_hasPendingLoad) return;
    // The request is cleared before loading, so a LoadScene call made by a callback of this load
    // is kept for the next frame.
    m_hasPendingLoad = false;
    const std::string name = std::move(m_pendingLoad);
    m_pendingLoad.clear();
    LoadSceneNow(name, m_pendingMode);
}

void World::UnloadScene(Scene& scene) {
    // All the roots are deactivated before the first is freed, so OnDeactivate can still reach
    // objects elsewhere in the scene. Marking them as pending makes later Destroy calls on them do
    // nothing.
    for (SceneObject* root : std::vector<SceneObject*>(scene.m_roots)) {
        Ref<SceneObject> alive(root);
        if (root->m_activeInHierarchy) DeactivateTree(*root);
        if (alive) root->m_pendingDestroy = true;
    }
    for (SceneObject* root : std::vector<SceneObject*>(scene.m_roots)) {
        // A callback of an earlier root may have freed or moved this one, so the pointer is only
        // compared until it is found in the scene again.
        if (std::find(scene.m_roots.begin(), scene.m_roots.end(), root) == scene.m_roots.end()) continue;
        DetachFromScene(*root);
        FreeObjectTree(*root);
    }
    scene.m_loaded = false;
    if (&scene == m_survivors) return;
    m_scenes.erase(std::remove(m_scenes.begin(), m_scenes.end(), &scene), m_scenes.end());
    if (m_activeScene == &scene) m_activeScene = m_scenes.empty() ? nullptr : m_scenes.front();
    for (auto it = m_sceneStore.begin(); it != m_sceneStore.end(); ++it)
        if (it->get() == &scene) {
            // Frees the scene itself, so the caller's reference is dead from here on.
            m_sceneStore.erase(it);
            break;
        }
}

bool World::LoadSceneNow(std::string_view name, LoadSceneMode mode) {
    const SceneBuilder* builder = nullptr;
    for (const auto& [n, b] : m_sceneBuilders)
        if (n == name) builder = &b;
    if (!builder) {
        const std::string message =
            "Scene \"" + std::string(name) + "\" cannot be loaded: no scene of that name is known";
        Log::Error(message);
        if (m_loadFailure.empty()) m_loadFailure = message;
        return false;
    }
    // Build the new scene inactive first, so that a failed build leaves the current scenes whole.
    Scene* previousActive = m_activeScene;
    Scene& scene = CreateScene(std::string(name));
    // While this is false, UpdateActivation keeps the builder's objects inactive, and being the
    // active scene makes new roots land here.
    scene.m_loaded = false;
    m_activeScene = &scene;
    try {
        (*builder)(*this);
    } catch (const std::exception& e) {
        const std::string message = "Scene \"" + std::string(name) + "\" failed to load: " + e.what();
        Log::Error(message);
        if (m_loadFailure.empty()) m_loadFailure = message;
        UnloadScene(scene);
        // Comes after UnloadScene, which makes the first remaining scene active when the active
        // one goes; that need not be the one active before.
        m_activeScene = previousActive;
        return false;
    }
    if (mode == LoadSceneMode::Single) {
        RunSystems(&WorldSystem::OnSceneUnload);
        for (Scene* old : std::vector<Scene*>(m_scenes))
            if (old != &scene) UnloadScene(*old);
    }
    m_activeScene = &scene;
    // Must precede UpdateActivation, which would otherwise find the scene's roots inactive. The
    // roots are copied because callbacks may add or remove some.
    scene.m_loaded = true;
    if (g_traceOn) Trace::Emit("scene_load", {{"scene", scene.m_name}});
    const std::vector<SceneObject*> roots(scene.m_roots);
    UpdateActivation(roots, false);
    return true;
}

// Moves the whole tree that contains the object: given a child, its root comes along and the child
// keeps its parent. Activation does not change, so no callbacks run.
void World::MarkSurviveSceneLoad(SceneObject& object) {
    if (object.m_isTemplate) return;
    SceneObject& root = object.m_transform->root().sceneObject();
    if (root.m_scene == m_survivors) return;
    DetachFromScene(root);
    m_survivors->m_roots.push_back(&root);
    SetSceneRecursive(root, m_survivors, [](SceneObject& x, Scene* s) { x.m_scene = s; });
}

// ---- Queries --------------------------------------------------------------------------------

SceneObject* World::Find(std::string_view path) const {
    auto visitScenes = [&](auto&& fn) -> SceneObject* {
        for (const Scene* s : m_scenes)
            for (SceneObject* root : s->m_roots)
                if (SceneObject* r = fn(root)) return r;
        for (SceneObject* root : m_survivors->m_roots)
            if (SceneObject* r = fn(root)) return r;
        return nullptr;
    };
    // A leading slash is dropped, so "/Level" equals "Level" and matches at any depth. With a
    // further slash the first name must be a root: "Level/Enemies" looks for Enemies below each
    // active root called Level until one is found.
    const std::string_view trimmed = path.substr(path.starts_with('/') ? 1 : 0);
    const auto slash = trimmed.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view rootName = trimmed.substr(0, slash);
        return visitScenes([&](SceneObject* root) -> SceneObject* {
            if (!root->activeInHierarchy() || root->name() != rootName) return nullptr;
            Transform* t = root->transform().Find(trimmed.substr(slash + 1));
            return t && t->sceneObject().activeInHierarchy() ? &t->sceneObject() : nullptr;
        });
    }
    std::function<SceneObject*(SceneObject*)> search = [&](SceneObject* o) -> SceneObject* {
        // An inactive object hides everything below it, so the search does not descend.
        if (!o->activeInHierarchy()) return nullptr;
        if (o->name() == trimmed) return o;
        for (Transform* child : o->transform().children())
            if (SceneObject* r = search(&child->sceneObject())) return r;
        return nullptr;
    };
    return visitScenes(search);
}

void World::ForEachObject(const std::function<void(SceneObject&)>& visit, bool includeInactive) const {
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        if (!includeInactive && !o.activeInHierarchy()) return;
        visit(o);
        const auto kids = o.transform().children();
        // Child lists are copied so that the visitor may add or move objects. The copies are plain
        // pointers, so it must not free objects still to be walked; queuing them with Destroy is
        // fine.
        for (Transform* child : std::vector<Transform*>(kids.begin(), kids.end())) walk(child->sceneObject());
    };
    for (const Scene* s : std::vector<Scene*>(m_scenes))
        for (SceneObject* root : std::vector<SceneObject*>(s->m_roots)) walk(*root);
    for (SceneObject* root : std::vector<SceneObject*>(m_survivors->m_roots)) walk(*root);
}

}  // namespace engine
