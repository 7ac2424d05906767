/*
 * Turns a pool-manager type index into the manager at that position of the reflected list, with
 * the order of the list as the mapping.
 */
#include "core/object_pool_master.h"

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"

namespace Tobrisk::ObjectPooling {

ENGINE_DEFINE_COMPONENT(ObjectPoolMaster, "Tobrisk.ObjectPooling.ObjectPoolMaster")
void ObjectPoolMaster::Reflect(engine::TypeBuilder<ObjectPoolMaster>& type) {
    type.fields.add("PoolManagers", &ObjectPoolMaster::PoolManagers);
}

ObjectPoolManager* ObjectPoolMaster::GetPoolManager(std::int32_t p_poolTypeIndex) const {
    // Testing the sign first keeps a negative index from wrapping in the cast.
    if (p_poolTypeIndex < 0 || static_cast<std::size_t>(p_poolTypeIndex) >= PoolManagers.size()) return nullptr;
    return PoolManagers[static_cast<std::size_t>(p_poolTypeIndex)].get();
}

}  // namespace Tobrisk::ObjectPooling
