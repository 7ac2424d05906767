#pragma once
// ObjectPooler: one addressed pool of the pool manager. Hands out instances of its templates
// through the recycler, optionally capped by the number of idle instances the recycler holds.
#include <cstdint>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"

namespace Tobrisk::ObjectPooling {

class ObjectPooler : public engine::Behaviour {
    ENGINE_COMPONENT(ObjectPooler, engine::Behaviour)

public:
    std::vector<engine::Ref<engine::SceneObject>> objectToPool;
    // 0 or less: no cap. Otherwise refuse a template of which maxCount or more are idle.
    std::int32_t maxCount = 0;

    // An instance of a template drawn at random (the draw happens on every call), or nullptr
    // when the cap refuses or the pooler is set up wrongly (logged as an error).
    engine::SceneObject* GiveSceneObject();
    // The same for the template at p_index, without a draw.
    engine::SceneObject* GiveSceneObjectByIndex(std::int32_t p_index);
    // Back to the recycler; every instance goes to its own template's set.
    void ReturnObject(engine::SceneObject& p_instance);
};

}  // namespace Tobrisk::ObjectPooling
