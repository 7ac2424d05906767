#pragma once
// ObjectPoolManager: the poolers of the scene, addressed by pool index (VelmoraPool::PoolType).
#include <cstdint>
#include <vector>

#include "core/mono_singleton.h"
#include "core/object_pooler.h"
#include "engine/scene/ref.h"

namespace Tobrisk::ObjectPooling {

class ObjectPoolManager : public MonoSingleton<ObjectPoolManager> {
    ENGINE_COMPONENT(ObjectPoolManager, MonoSingleton<ObjectPoolManager>)

public:
    enum class PoolManagerTypes : std::int32_t {};

    std::vector<engine::Ref<ObjectPooler>> objectPoolers;

    // The pooler at p_poolIndex, or nullptr for an index outside the array (negative included).
    ObjectPooler* GetObjectPooler(std::int32_t p_poolIndex) const;
};

}  // namespace Tobrisk::ObjectPooling
