/*
 * Adds, switches, destroys, relayers and finds scene objects through their transforms. The loops
 * over children rely on destruction being put off to the end of the frame, so indices stay valid
 * while they run.
 */
#include "util/scene_object_extensions.h"

#include <string>

#include "engine/scene/world.h"

void SceneObjectExtensions::ResizeChildren(engine::SceneObject& source, int32_t count,
                                           const engine::SceneObject& objectTemplate, bool destroy) {
    engine::World& world = source.world();
    engine::Transform& parent = source.transform();
    // Children are read by index throughout: activation callbacks may add children.
    if (parent.childCount() < count) {
        // The number missing is fixed before the first copy: 3 children and a count of 5 give two
        // copies, even if a callback adds more.
        for (int missing = count - parent.childCount(); missing > 0; --missing) {
            world.Instantiate(objectTemplate, &parent);
        }
    } else if (destroy) {
        // A negative count is treated as 0 and destroys all children; with 5 children and a count
        // of 2, positions 2, 3 and 4 go.
        for (int i = count < 0 ? 0 : count; i < parent.childCount(); ++i) {
            world.Destroy(parent.GetChild(i)->sceneObject());
        }
    }
    if (!destroy) {
        for (int i = 0; i < parent.childCount(); ++i) {
            parent.GetChild(i)->sceneObject().SetActive(i < count);
        }
    }
}

void SceneObjectExtensions::SetChildExclusiveActive(engine::SceneObject& source, std::string_view name) {
    const engine::Transform& parent = source.transform();
    for (int i = 0; i < parent.childCount(); ++i) {
        engine::SceneObject& child = parent.GetChild(i)->sceneObject();
        // Children are switched in order, so a match placed early is active before later ones are
        // turned off.
        child.SetActive(child.name() == name);
    }
}

void SceneObjectExtensions::SetChildActive(engine::SceneObject& source, std::string_view name, bool active) {
    if (engine::Transform* child = source.transform().Find(name)) {
        child->sceneObject().SetActive(active);
    }
}

void SceneObjectExtensions::DestroyChildren(engine::SceneObject& source) {
    const engine::Transform& parent = source.transform();
    // Counting up works because the children stay in place for now; immediate removal would shift
    // them and skip every second one.
    for (int i = 0; i < parent.childCount(); ++i) {
        source.world().Destroy(parent.GetChild(i)->sceneObject());
    }
}

void SceneObjectExtensions::MoveToLayer(engine::SceneObject& source, int32_t layer) {
    source.SetLayer(layer);
    for (engine::Transform* child : source.transform().children()) {
        MoveToLayer(child->sceneObject(), layer);
    }
}

engine::SceneObject& SceneObjectExtensions::FindOrCreate(std::string_view name) {
    engine::World& world = engine::World::Current();
    // An inactive object is not found, so a second one with the same name is then created.
    if (engine::SceneObject* found = world.Find(name)) {
        return *found;
    }
    return world.CreateObject(std::string(name));
}
