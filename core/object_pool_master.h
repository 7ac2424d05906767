#pragma once
// ObjectPoolMaster: pool managers addressed by pool-manager type index. Unused by the game: a
// second pool manager removes itself, so only one can work at a time.
#include <cstdint>
#include <vector>

#include "core/mono_singleton.h"
#include "core/object_pool_manager.h"
#include "engine/scene/ref.h"

namespace Tobrisk::ObjectPooling {

class ObjectPoolMaster : public MonoSingleton<ObjectPoolMaster> {
    ENGINE_COMPONENT(ObjectPoolMaster, MonoSingleton<ObjectPoolMaster>)

public:
    std::vector<engine::Ref<ObjectPoolManager>> PoolManagers;

    // The manager at p_poolTypeIndex, or nullptr for an index outside the array.
    virtual ObjectPoolManager* GetPoolManager(std::int32_t p_poolTypeIndex) const;
};

}  // namespace Tobrisk::ObjectPooling
