#pragma once
// ObjectPool: the recycler, keyed by template. Release hands an idle instance of a template out
// of the pool (or a new one); Acquire takes an instance it made back in. It never destroys an
// instance: idle ones are inactive children of the recycler's own object.
//
// Take and return are constant time by instance id and allocation-free once every instance in
// play has been created: each template keeps a stack of idle instances whose capacity only
// grows, and an instance's idle mark lives in its lookup entry, made once at instantiation.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/mono_singleton.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"

namespace Tobrisk::ObjectPooling {

class ObjectPool : public MonoSingleton<ObjectPool> {
    ENGINE_COMPONENT(ObjectPool, MonoSingleton<ObjectPool>)

public:
    // An idle instance of the template, activated, else a new instance of it (no parent, the
    // template's own placement). Idle instances destroyed by someone else are skipped.
    engine::SceneObject* Release(const engine::SceneObject& p_template);
    // Takes back an instance this recycler made: deactivated, made a child of the recycler's
    // object (keeping its local placement) and idle for its own template. Any other object
    // gets a warning and is left alone. Returning an idle instance again changes nothing.
    void Acquire(engine::SceneObject& p_instance);
    // Idle instances of the template; 0 for a template never seen (no set is made).
    std::int32_t InstanceCount(const engine::SceneObject& p_template) const;

    void Init() override;

private:
    struct Container {
        std::vector<engine::Ref<engine::SceneObject>> idle;
    };
    struct InstanceEntry {
        std::int32_t templateId;
        bool idle;
    };

    Container& ContainerForTemplate(const engine::SceneObject& p_template);

    std::unordered_map<std::int32_t, Container> _masterContainer;
    std::unordered_map<std::int32_t, InstanceEntry> _instanceToContainerLookup;
};

}  // namespace Tobrisk::ObjectPooling
