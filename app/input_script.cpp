/*
 * Turns the JSON of an input script into an InputScript, or throws an InputError that names the
 * source and the place. LoadInputScript reads the file and passes the document to
 * ParseInputScript, which goes through the events and then the optional frame times and screen.
 * The script is returned only after all these checks pass, so a caller never gets half of one.
 * Unknown keys are refused inside an event but ignored at the top level.
 */
#include "app/input_script.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/scene/serialization_context.h"
#include "engine/services/json_limits.h"

namespace app {
namespace {

using nlohmann::json;

engine::Vector2 Pair(const json& v, const std::string& where, const char* key) {
    // The array and size tests come first, so that v[0] and v[1] exist when they are looked at.
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        throw InputError(where + ": \"" + key + "\" must be an array of two numbers");
    const auto x = engine::json_limits::ToFloat(v[0]);
    const auto y = engine::json_limits::ToFloat(v[1]);
    // A number that does not convert to a float is refused rather than clamped, and both values
    // can then be dereferenced.
    if (!x || !y) throw InputError(where + ": \"" + key + "\" must be finite");
    return {*x, *y};
}

}  // namespace

InputScript ParseInputScript(const json& doc, const std::string& source) {
    // The key is looked for first because operator[] on a const json object must not be given a
    // missing one.
    if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array())
        throw InputError(source + ": an input file holds {\"events\": [...]}");
    InputScript script;
    double last = 0.0;
    const json& events = doc["events"];
    for (std::size_t i = 0; i < events.size(); ++i) {
        const json& e = events[i];
        const std::string where = source + ": event #" + std::to_string(i);
        if (!e.is_object()) throw InputError(where + " must be an object");
        InputEvent out;
        if (!e.contains("t") || !e["t"].is_number()) throw InputError(where + " needs a time \"t\" in seconds");
        // A failed conversion becomes -1, so the check for negative times catches it as well.
        out.time = engine::json_limits::ToDouble(e["t"]).value_or(-1.0);
        if (out.time < 0) throw InputError(where + ": \"t\" must be 0 or more");
        // Equal times pass, so 1.0, 1.0, 1.5 is fine while 1.5, 1.2 is not. GhostRun::Feed stops
        // at the first event not yet due and would deliver one behind it late.
        if (out.time < last) throw InputError(where + ": times must not decrease");
        last = out.time;
        if (e.contains("pointer")) {
            // The range has to match InputRecorder::kPointers: GhostRun::Feed uses the number as
            // an array index without a check of its own.
            const auto pointer = engine::json_limits::ToInteger<int>(e["pointer"]);
            if (!pointer || *pointer < 0 || *pointer > 9)
                throw InputError(where + ": \"pointer\" must be a whole number from 0 to 9");
            out.pointer = *pointer;
        }
        // Counts the kind keys: an event with only "t" gives 0, one with both "down" and "up"
        // gives 2, and both are refused. Without the count, the last key visited would decide the
        // kind.
        int kinds = 0;
        for (auto it = e.begin(); it != e.end(); ++it) {
            const std::string& key = it.key();
            if (key == "t" || key == "pointer") continue;
            ++kinds;
            if (key == "down") {
                out.kind = InputEvent::Kind::Down;
                out.value = Pair(*it, where, "down");
            } else if (key == "drag") {
                out.kind = InputEvent::Kind::Drag;
                out.value = Pair(*it, where, "drag");
            } else if (key == "up") {
                out.kind = InputEvent::Kind::Up;
            } else if (key == "cancel") {
                if (!it->is_boolean() || !it->get<bool>()) throw InputError(where + ": \"cancel\" must be true");
                out.kind = InputEvent::Kind::Cancel;
            } else if (key == "quit") {
                if (!it->is_boolean() || !it->get<bool>()) throw InputError(where + ": \"quit\" must be true");
                out.kind = InputEvent::Kind::Quit;
            } else if (key == "press") {
                if (!it->is_string() || it->get<std::string>().empty())
                    throw InputError(where + ": \"press\" names a button object");
                out.kind = InputEvent::Kind::Press;
                out.button = it->get<std::string>();
            } else {
                // Failing here lets a misspelt key be named in the message.
                throw InputError(where + ": unknown key \"" + key + "\"");
            }
        }
        if (kinds != 1) throw InputError(where + " needs exactly one of down, drag, up, cancel, press, quit");
        script.events.push_back(std::move(out));
    }
    if (doc.contains("frameTimes")) {
        const json& times = doc["frameTimes"];
        if (!times.is_array()) throw InputError(source + ": \"frameTimes\" must be an array of seconds");
        script.frameTimes.reserve(times.size());
        for (std::size_t i = 0; i < times.size(); ++i) {
            const json& t = times[i];
            const double dt = t.is_number() ? engine::json_limits::ToDouble(t).value_or(-1.0) : -1.0;
            // Written as a negated range so that a NaN fails too; 1.0 passes and 0 does not, nor
            // does the -1 that stands for a value that is no number.
            if (!(dt > 0.0 && dt <= 1.0))
                throw InputError(source + ": frame time #" + std::to_string(i) +
                                 " must be a number of seconds above 0 and at most 1");
            // Recorded frame lengths were floats written as doubles, so this cast gives back the
            // same floats.
            script.frameTimes.push_back(static_cast<float>(dt));
        }
    }
    if (doc.contains("screen")) {
        const json& screen = doc["screen"];
        const auto side = [](const json& p_value) {
            // Kept in 64 bits until the range is checked: 4294968376 would wrap to 1080 as a
            // 32-bit int. A value with a fraction part, even 1080.0, counts as -1.
            return p_value.is_number_integer() ? p_value.get<std::int64_t>() : std::int64_t{-1};
        };
        constexpr std::int64_t kLargest = 16384;
        if (!screen.is_array() || screen.size() != 2 || side(screen[0]) < 1 || side(screen[0]) > kLargest ||
            side(screen[1]) < 1 || side(screen[1]) > kLargest)
            throw InputError(source + ": \"screen\" must be [width, height] in whole pixels from 1 to " +
                             std::to_string(kLargest));
        script.screenWidth = static_cast<int>(side(screen[0]));
        script.screenHeight = static_cast<int>(side(screen[1]));
    }
    return script;
}

InputScript LoadInputScript(const std::filesystem::path& file) {
    try {
        return ParseInputScript(engine::json_limits::ReadJsonFile(file), file.string());
    } catch (const InputError&) {
        // Already names the event or key at fault, so it passes on unchanged.
        throw;
    } catch (const engine::LoadError& e) {
        // Callers see a file that cannot be read as the same kind of error as a bad script.
        throw InputError(e.what());  // unreadable, too large, too deep, not JSON
    }
}

}  // namespace app
