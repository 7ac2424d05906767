/*
 * Answers for a component by asking the object that owns it. m_owner is null until the component
 * is attached and is not checked, so none of these may be called from a constructor.
 */
#include "engine/scene/component.h"

#include "engine/scene/scene_object.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return m_owner->transform(); }
World& Component::world() const { return m_owner->world(); }
const std::string& Component::name() const { return m_owner->name(); }
const std::string& Component::tag() const { return m_owner->tag(); }
bool Component::CompareTag(std::string_view tag) const { return m_owner->CompareTag(tag); }

}  // namespace engine
