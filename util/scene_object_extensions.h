#pragma once

#include <cstdint>
#include <string_view>

#include "engine/scene/scene_object.h"

// Reshaping and searching a scene object's children; the first argument is the object worked
// on. Destruction is the end-of-frame kind, so children keep their positions while a call runs.
class SceneObjectExtensions {
public:
    SceneObjectExtensions() = delete;

    // Makes `count` children usable. Missing ones are instantiated from objectTemplate as last
    // children, keeping the template's local placement. Then, with destroy, children from
    // position `count` on are destroyed (new ones keep the template's activation); without it,
    // children below `count` are activated and the others deactivated.
    static void ResizeChildren(engine::SceneObject& source, int32_t count, const engine::SceneObject& objectTemplate,
                               bool destroy = false);

    // Activates the direct children named exactly `name` and deactivates all others.
    static void SetChildExclusiveActive(engine::SceneObject& source, std::string_view name);

    // The child found by name or by a path of child names ("Arms/Left") set active or inactive;
    // nothing happens when there is none.
    static void SetChildActive(engine::SceneObject& source, std::string_view name, bool active);

    // Destroys every direct child at the end of the frame.
    static void DestroyChildren(engine::SceneObject& source);

    // The T on source, or a new one added when there is none. Null only when the engine
    // refuses to add one (an abstract class, a component that removes itself on creation).
    template <class T>
    static T* GetOrCreateComponent(engine::SceneObject& source) {
        if (T* found = source.GetComponent<T>()) {
            return found;
        }
        return source.AddComponent<T>();
    }

    // source and all its descendants onto `layer`, depth first, source first.
    static void MoveToLayer(engine::SceneObject& source, int32_t layer);

    // The active object of the current world found by name or path (engine::World::Find), or a
    // new empty root of the active scene named `name`. A world must exist.
    static engine::SceneObject& FindOrCreate(std::string_view name);
};
