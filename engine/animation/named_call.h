#pragma once
// Calls of a named method on the behaviours of one scene object, for clip events and timeline
// signals. Each behaviour whose class (or a base) has the method in its method table is called
// with the argument, in component order. A callback may destroy components or the whole object:
// the walk then stops or steps over what went away, never touching freed memory.
#include <string_view>

#include "engine/scene/value.h"

namespace engine {

class SceneObject;

// Whether any behaviour had the method. An argument that does not fit a method is a logged error.
bool CallNamedMethod(SceneObject& target, std::string_view method, const Value& argument);

}  // namespace engine
