#pragma once
// Times built from frame steps and times built from summed delays differ in their last bits: a
// due time counts as reached when the clock is within this of it (routine waits, delayed calls).

namespace engine {

inline constexpr double kTimeSlack = 1e-6;

}  // namespace engine
