#include "app/input_recorder.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/services/log.h"

namespace app {
namespace {

bool Valid(int p_pointer) { return p_pointer >= 0 && p_pointer < InputRecorder::kPointers; }

}  // namespace

void InputRecorder::Down(double p_time, int p_pointer, engine::Vector2 p_position) {
    if (!Valid(p_pointer)) return;
    m_script.events.push_back({p_time, InputEvent::Kind::Down, p_pointer, p_position, {}});
}

void InputRecorder::Move(double p_time, int p_pointer, engine::Vector2 p_movement) {
    if (!Valid(p_pointer)) return;
    m_script.events.push_back({p_time, InputEvent::Kind::Drag, p_pointer, p_movement, {}});
}

void InputRecorder::Up(double p_time, int p_pointer) {
    if (!Valid(p_pointer)) return;
    m_script.events.push_back({p_time, InputEvent::Kind::Up, p_pointer, {}, {}});
}

void InputRecorder::Press(double p_time, const std::string& p_button) {
    m_script.events.push_back({p_time, InputEvent::Kind::Press, 0, {}, p_button});
}

void InputRecorder::Quit(double p_time) {
    if (!m_script.events.empty() && m_script.events.back().kind == InputEvent::Kind::Quit) return;
    m_script.events.push_back({p_time, InputEvent::Kind::Quit, 0, {}, {}});
}

std::string InputRecorder::ToJson() const { return InputScriptJson(m_script); }

std::string InputScriptJson(const InputScript& p_script) {
    // Floats go out as the doubles they are, which read back to the same floats.
    std::string out = "{\"events\": [";
    for (std::size_t i = 0; i < p_script.events.size(); ++i) {
        const InputEvent& e = p_script.events[i];
        nlohmann::ordered_json j;
        j["t"] = e.time;
        switch (e.kind) {
            case InputEvent::Kind::Down: j["down"] = {e.value.x, e.value.y}; break;
            case InputEvent::Kind::Drag: j["drag"] = {e.value.x, e.value.y}; break;
            case InputEvent::Kind::Up: j["up"] = true; break;
            case InputEvent::Kind::Press: j["press"] = e.button; break;
            case InputEvent::Kind::Quit: j["quit"] = true; break;
        }
        if (e.pointer != 0) j["pointer"] = e.pointer;
        out += (i ? ",\n  " : "\n  ") + j.dump();
    }
    out += "\n]";
    if (!p_script.frameTimes.empty()) out += ",\n\"frameTimes\": " + nlohmann::json(p_script.frameTimes).dump();
    out += "}\n";
    return out;
}

bool InputRecorder::Write(const std::filesystem::path& p_path) const {
    std::ofstream out(p_path, std::ios::binary | std::ios::trunc);
    out << ToJson();
    out.flush();
    if (!out) {
        engine::Log::Error("the recording could not be written to " + p_path.string(), "InputRecorder");
        return false;
    }
    // Nothing logged on success: a replay's trace must not differ from the play's by this line.
    return true;
}

}  // namespace app
