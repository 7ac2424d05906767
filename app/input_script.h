#pragma once
// An input script: pointer events at game times, for replaying a run.
//
//   {"events": [{"t": 0.5, "down": [540, 400]},      screen pixels from the lower-left corner
//               {"t": 0.6, "drag": [20, 0]},         movement since the previous pointer event
//               {"t": 1.0, "up": true},
//               {"t": 1.4, "cancel": true},         the system took the touch away: no tap
//               {"t": 9.0, "press": "RestartButton"}, a button by object name
//               {"t": 1.2, "down": [100, 100], "pointer": 1},   a second finger
//               {"t": 20.0, "quit": true}],          the player quit: the play ends here
//    "frameTimes": [0.0166, 0.0171, ...],   optional: the length of each frame, in order
//    "screen": [1080, 2337]}   optional: the game screen's size it was played on (else 1080 x 1920)
// Positions are those of the 9:16 play area inside the screen (1080 x 1920, from its lower-left
// corner): a screen taller or wider than 9:16 reaches below 0 and past the play's size.
// Times must not decrease. A recording of a play in the window carries its frame times, so a
// replay steps the world exactly as the window did; past the list the run goes on at the fixed
// rate. Any fault names the file and the event's position.
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/scene/serialization_context.h"

namespace app {

struct InputEvent {
    enum class Kind { Down, Drag, Up, Cancel, Press, Quit };
    double time = 0.0;
    Kind kind = Kind::Down;
    int pointer = 0;
    engine::Vector2 value;  // position for Down, movement for Drag
    std::string button;     // for Press
};

struct InputScript {
    std::vector<InputEvent> events;
    std::vector<float> frameTimes;          // empty: every frame lasts 1 / fps
    int screenWidth = 0, screenHeight = 0;  // 0: not said, a 9:16 screen
};

// A script or command-line input that cannot be used (exit code 2, not an internal error).
class InputError : public engine::LoadError {
public:
    using engine::LoadError::LoadError;
};

// Throws InputError with a message naming the source and the event; a file too large (over
// 8 MiB), too deeply nested or not JSON is refused the same way.
InputScript ParseInputScript(const nlohmann::json& doc, const std::string& sourceName);
InputScript LoadInputScript(const std::filesystem::path& file);

}  // namespace app
