#include "app/input_script.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace app {
namespace {

using nlohmann::json;

engine::Vector2 Pair(const json& v, const std::string& where, const char* key) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        throw InputError(where + ": \"" + key + "\" must be an array of two numbers");
    const engine::Vector2 p{v[0].get<float>(), v[1].get<float>()};
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) throw InputError(where + ": \"" + key + "\" must be finite");
    return p;
}

}  // namespace

InputScript ParseInputScript(const json& doc, const std::string& source) {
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
        out.time = e["t"].get<double>();
        if (!std::isfinite(out.time) || out.time < 0) throw InputError(where + ": \"t\" must be 0 or more");
        if (out.time < last) throw InputError(where + ": times must not decrease");
        last = out.time;
        if (e.contains("pointer")) {
            if (!e["pointer"].is_number_integer() || e["pointer"].get<int>() < 0 || e["pointer"].get<int>() > 9)
                throw InputError(where + ": \"pointer\" must be a whole number from 0 to 9");
            out.pointer = e["pointer"].get<int>();
        }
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
            } else if (key == "press") {
                if (!it->is_string() || it->get<std::string>().empty())
                    throw InputError(where + ": \"press\" names a button object");
                out.kind = InputEvent::Kind::Press;
                out.button = it->get<std::string>();
            } else {
                throw InputError(where + ": unknown key \"" + key + "\"");
            }
        }
        if (kinds != 1) throw InputError(where + " needs exactly one of down, drag, up, press");
        script.events.push_back(std::move(out));
    }
    if (doc.contains("frameTimes")) {
        const json& times = doc["frameTimes"];
        if (!times.is_array()) throw InputError(source + ": \"frameTimes\" must be an array of seconds");
        script.frameTimes.reserve(times.size());
        for (std::size_t i = 0; i < times.size(); ++i) {
            const json& t = times[i];
            const double dt = t.is_number() ? t.get<double>() : -1.0;
            if (!(dt > 0.0 && dt <= 1.0))
                throw InputError(source + ": frame time #" + std::to_string(i) + " must be a number of seconds above 0 and at most 1");
            script.frameTimes.push_back(static_cast<float>(dt));
        }
    }
    return script;
}

InputScript LoadInputScript(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw InputError(file.string() + ": cannot be opened");
    std::stringstream buffer;
    buffer << in.rdbuf();
    json doc;
    try {
        doc = json::parse(buffer.str());
    } catch (const json::parse_error& e) {
        throw InputError(file.string() + ": not valid JSON: " + e.what());
    }
    return ParseInputScript(doc, file.string());
}

}  // namespace app
