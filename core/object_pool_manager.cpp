/*
 * Turns a pool index into the pooler at that position of the reflected list, so reordering the
 * list changes what each index means.
 */
#include "core/object_pool_manager.h"

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"

namespace Tobrisk::ObjectPooling {

ENGINE_DEFINE_COMPONENT(ObjectPoolManager, "Tobrisk.ObjectPooling.ObjectPoolManager")
void ObjectPoolManager::Reflect(engine::TypeBuilder<ObjectPoolManager>& type) {
    type.fields.add("objectPoolers", &ObjectPoolManager::objectPoolers);
}

ObjectPooler* ObjectPoolManager::GetObjectPooler(std::int32_t p_poolIndex) const {
    // The sign is tested first, since a negative index would turn huge in the cast.
    if (p_poolIndex < 0 || static_cast<std::size_t>(p_poolIndex) >= objectPoolers.size()) return nullptr;
    return objectPoolers[static_cast<std::size_t>(p_poolIndex)].get();
}

}  // namespace Tobrisk::ObjectPooling
