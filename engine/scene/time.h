#pragma once
// Time: the current world's clock, for game code.
#include <cstdint>

#include "engine/scene/world.h"

namespace engine::Time {
inline float time() { return World::Current().time(); }
inline double timeAsDouble() { return World::Current().timeAsDouble(); }
inline float deltaTime() { return World::Current().deltaTime(); }
inline float fixedDeltaTime() { return World::kFixedDeltaTime; }
inline std::int64_t frameCount() { return World::Current().frameCount(); }
}  // namespace engine::Time
