#pragma once
// Value: the one optional argument that a named call (delayed call, animation event, timeline
// signal, broadcast message) can carry.
#include <string>
#include <variant>

namespace engine {

using Value = std::variant<std::monostate, bool, int, float, std::string>;

}  // namespace engine
