#pragma once
// A person's timing of the touches of an input script: the limits a finger keeps (a press lasts
// at least 80 ms, a new press comes at least 100 ms after a lift) and the jitter of a person
// playing the same plan again (each touch early or late by up to 50 ms). A replay that reaches
// its end scene under any such jitter is one a person can play.
//
// A touch is a press (the finger landing), a lift, or a swipe: the drags of one finger that
// follow each other within kSwipeGapSeconds. Each is moved by its own offset; a swipe moves as a
// whole and is kept inside its press, so every drag still reaches the game. Button presses stay
// where they are, and no finger event moves to before the last button press.
#include <cstdint>
#include <string>

#include "app/input_script.h"

namespace app {

inline constexpr double kMinPressSeconds = 0.08;
inline constexpr double kMinLiftSeconds = 0.1;
inline constexpr double kJitterSeconds = 0.05;
inline constexpr double kSwipeGapSeconds = 0.05;

// The first place where a finger breaks the limits, as a message ("pointer 0: a press of 0.05 s
// at 12.3 s"); empty when the script keeps them.
std::string PersonsLimitsBreach(const InputScript& p_script);

// The script with every touch moved by an offset drawn evenly from -p_jitter to p_jitter, the
// same for the same seed on every machine. Frame times are dropped (the replay runs at the fixed
// rate).
InputScript WithPersonsJitter(const InputScript& p_script, std::uint64_t p_seed, double p_jitter = kJitterSeconds);

}  // namespace app
