/*
 * Gathers the inputs of a play into one InputScript, in the order of the calls, and writes it out
 * in the JSON form that ParseInputScript reads. Times are stored as given, so the caller has to
 * pass them without going backwards, or the parser refuses the result. Making the text or the file
 * leaves the script unchanged, so recording can go on after a write.
 */
#include "app/input_recorder.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/services/atomic_file.h"

namespace app {
namespace {

// With kPointers at 10 this admits 0 to 9, the range the parser accepts; events of other pointers
// are dropped silently.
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

void InputRecorder::Cancel(double p_time, int p_pointer) {
    if (!Valid(p_pointer)) return;
    m_script.events.push_back({p_time, InputEvent::Kind::Cancel, p_pointer, {}, {}});
}

void InputRecorder::Press(double p_time, const std::string& p_button) {
    m_script.events.push_back({p_time, InputEvent::Kind::Press, 0, {}, p_button});
}

void InputRecorder::Quit(double p_time) {
    // Of two quits in a row the first stands, with its time.
    if (!m_script.events.empty() && m_script.events.back().kind == InputEvent::Kind::Quit) return;
    m_script.events.push_back({p_time, InputEvent::Kind::Quit, 0, {}, {}});
}

std::string InputRecorder::ToJson(std::optional<double> p_quitAt) const { return InputScriptJson(m_script, p_quitAt); }

std::string InputScriptJson(const InputScript& p_script, std::optional<double> p_quitAt) {
    // Floats go out as the doubles they are, which read back to the same floats.
    std::string out = "{\"events\": [";
    for (std::size_t i = 0; i < p_script.events.size(); ++i) {
        const InputEvent& e = p_script.events[i];
        // The ordered variant keeps keys as inserted, so each event's line starts with its time.
        nlohmann::ordered_json j;
        j["t"] = e.time;
        switch (e.kind) {
            // A braced pair of numbers becomes a JSON array of two, the shape Pair expects.
            case InputEvent::Kind::Down: j["down"] = {e.value.x, e.value.y}; break;
            case InputEvent::Kind::Drag: j["drag"] = {e.value.x, e.value.y}; break;
            case InputEvent::Kind::Up: j["up"] = true; break;
            case InputEvent::Kind::Cancel: j["cancel"] = true; break;
            case InputEvent::Kind::Press: j["press"] = e.button; break;
            case InputEvent::Kind::Quit: j["quit"] = true; break;
        }
        if (e.pointer != 0) j["pointer"] = e.pointer;
        // The comma goes ahead of each event but the first, since JSON allows none after the last.
        out += (i ? ",\n  " : "\n  ") + j.dump();
    }
    const bool endsWithQuit = !p_script.events.empty() && p_script.events.back().kind == InputEvent::Kind::Quit;
    if (p_quitAt && !endsWithQuit) {
        nlohmann::ordered_json j;
        // The quit goes into the text only, so a later write can end at a later time. It is never
        // earlier than the last event: asked for at 4.0 s after an event at 4.2 s, it is written
        // at 4.2 s.
        j["t"] = std::max(*p_quitAt, p_script.events.empty() ? 0.0 : p_script.events.back().time);
        j["quit"] = true;
        out += (p_script.events.empty() ? "\n  " : ",\n  ") + j.dump();
    }
    // Without recorded frames this writes an empty array, which the parser accepts.
    out += "\n],\n\"frameTimes\": " + nlohmann::json(p_script.frameTimes).dump();
    // Sides of 0 mean no screen was noted; the key is left out because the parser demands sides of
    // at least 1.
    if (p_script.screenWidth > 0 && p_script.screenHeight > 0)
        out += ",\n\"screen\": [" + std::to_string(p_script.screenWidth) + ", " +
               std::to_string(p_script.screenHeight) + "]";
    out += "}\n";
    return out;
}

// The target folder has to exist already, as none is made here.
bool InputRecorder::Write(const std::filesystem::path& p_path, std::optional<double> p_quitAt, bool p_final,
                          std::string& r_error) const {
    // Nothing logged on success: a replay's trace must not differ from the play's by this line.
    return engine::WriteFileAtomically(p_path, ToJson(p_quitAt), r_error, {.makeFolder = false, .sync = p_final});
}

}  // namespace app
