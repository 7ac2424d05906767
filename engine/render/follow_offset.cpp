/*
 * Registers the offset vector as a reflected field, so it can be reached by its name
 * "m_FollowOffset".
 */
#include "engine/render/follow_offset.h"

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(FollowOffset, "engine.FollowOffset")
void FollowOffset::Reflect(TypeBuilder<FollowOffset>& type) {
    type.fields.add("m_FollowOffset", &FollowOffset::m_FollowOffset);
}

}  // namespace engine
