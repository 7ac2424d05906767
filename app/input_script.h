#pragma once
// An input script: pointer events at game times, for replaying a run.
//
//   {"events": [{"t": 0.5, "down": [540, 400]},      screen pixels from the lower-left corner
//               {"t": 0.6, "drag": [20, 0]},         movement since the previous pointer event
//               {"t": 1.0, "up": true},
//               {"t": 9.0, "press": "RestartButton"}, a button by object name
//               {"t": 1.2, "down": [100, 100], "pointer": 1}]}   a second finger
// Times must not decrease. Any fault names the file and the event's position.
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/math/vector2.h"

namespace app {

struct InputEvent {
    enum class Kind { Down, Drag, Up, Press };
    double time = 0.0;
    Kind kind = Kind::Down;
    int pointer = 0;
    engine::Vector2 value;  // position for Down, movement for Drag
    std::string button;     // for Press
};

struct InputScript {
    std::vector<InputEvent> events;
};

// Throws engine::LoadError (a std::runtime_error) with a message naming the source and the
// event; a file too large (over 8 MiB), too deeply nested or not JSON is refused the same way.
InputScript ParseInputScript(const nlohmann::json& doc, const std::string& sourceName);
InputScript LoadInputScript(const std::filesystem::path& file);

}  // namespace app
