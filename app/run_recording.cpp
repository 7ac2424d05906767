/*
 * Turns a run of the level into JSON text and back, refusing with InputError text that breaks the
 * format's rules. Writing joins the run's own fields and the recorder's input script into one
 * object. Reading settles size, format and level hash first, then the fields, and hands the same
 * document to ParseInputScript. ContentHash makes the hash that ties a recording to a build of the
 * level, and BetterRun ranks results.
 */
#include "app/run_recording.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/game_level.h"
#include "app/input_recorder.h"
#include "engine/services/json_limits.h"

namespace app {
namespace {

using nlohmann::json;

// FNV-1a, 64 bits: the same on every platform, enough to tell builds of a level apart.
void Fnv(std::uint64_t& r_hash, std::string_view p_bytes) {
    for (const char c : p_bytes) {
        // The cast keeps bytes above 0x7f from being sign-extended where char is signed, which
        // would give another hash there than where it is unsigned. The multiplication is meant to
        // wrap modulo 2^64.
        r_hash ^= static_cast<unsigned char>(c);
        r_hash *= 0x100000001b3ULL;
    }
}

const json& Field(const json& p_doc, const char* p_key, const std::string& p_source) {
    // Checked first, because operator[] on a const json must not be asked for a missing key. The
    // result refers into p_doc, which must outlive it.
    if (!p_doc.contains(p_key)) throw InputError(p_source + ": a run recording needs \"" + p_key + "\"");
    return p_doc[p_key];
}

double Number(const json& p_value, const std::string& p_where, double p_min, double p_max) {
    const auto value = p_value.is_number() ? engine::json_limits::ToDouble(p_value) : std::nullopt;
    // Written as a negated range test so that a NaN, for which both comparisons are false, is
    // refused too; both ends of the range are allowed.
    if (!value || !(*value >= p_min && *value <= p_max))
        throw InputError(p_where + " must be a number from " + std::to_string(p_min) + " to " + std::to_string(p_max) +
                         " (found " + engine::json_limits::Shown(p_value) + ")");
    return *value;
}

template <class I>
I Integer(const json& p_value, const std::string& p_where) {
    const auto value = engine::json_limits::ToInteger<I>(p_value);
    if (!value)
        throw InputError(p_where + " must be a whole number (found " + engine::json_limits::Shown(p_value) + ")");
    return *value;
}

}  // namespace

// Each field decides only when those before it are equal: end scene 3 with 0 coins beats end scene
// 2 with 50. Two equal results give false both ways round.
bool BetterRun(const RunResult& p_a, const RunResult& p_b) {
    if (p_a.endScene != p_b.endScene) return p_a.endScene > p_b.endScene;
    if (p_a.coins != p_b.coins) return p_a.coins > p_b.coins;
    return p_a.seconds < p_b.seconds;
}

std::string ContentHash() {
    // Worked out once, on the first call, and kept: later changes to the files do not show until
    // the program restarts.
    static const std::string hash = [] {
        std::uint64_t h = 0xcbf29ce484222325ULL;
        for (const char* file : {kLaunchSceneFile, kLevelSceneFile}) {
            std::string bytes;
            // ReadFile gives a problem on failure; the fixed text then takes the place of the
            // bytes, so there is a hash even without the file.
            if (engine::json_limits::ReadFile(DefaultContentDir() / file, engine::json_limits::kMaxContentBytes, bytes))
                bytes = "missing";
            Fnv(h, file);
            Fnv(h, bytes);
        }
        // Sixteen hex digits, padded with zeros on the left, and the terminator.
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
        return std::string(text);
    }();
    return hash;
}

std::string RunRecordingToJson(const RunRecording& p_run) {
    json head;
    head["run"] = RunRecording::kFormat;
    head["level"] = p_run.level;
    head["clock"] = {{"frame", p_run.clock.frame},
                     {"time", p_run.clock.time},
                     {"fixedTime", p_run.clock.fixedTime},
                     {"accumulator", p_run.clock.accumulator}};
    head["random"] = p_run.random.s;
    head["settings"] = p_run.settings;
    head["result"] = {{"endScene", p_run.result.endScene},
                      {"coins", p_run.result.coins},
                      {"seconds", p_run.result.seconds}};
    // The input as the recorder writes any input script, after the run's own fields.
    InputRecorder recorder;
    for (const InputEvent& e : p_run.input.events) {
        switch (e.kind) {
            case InputEvent::Kind::Down: recorder.Down(e.time, e.pointer, e.value); break;
            case InputEvent::Kind::Drag: recorder.Move(e.time, e.pointer, e.value); break;
            case InputEvent::Kind::Up: recorder.Up(e.time, e.pointer); break;
            case InputEvent::Kind::Cancel: recorder.Cancel(e.time, e.pointer); break;
            case InputEvent::Kind::Press: recorder.Press(e.time, e.button); break;
            case InputEvent::Kind::Quit: recorder.Quit(e.time); break;
        }
    }
    for (const float dt : p_run.input.frameTimes) recorder.Frame(dt);
    recorder.Screen(p_run.input.screenWidth, p_run.input.screenHeight);
    std::string head_text = head.dump();
    head_text.pop_back();  // the closing brace: the input's fields follow
    // substr(1) drops the recorder's opening brace, so {"run":1} and {"events":[]} join into the
    // one object {"run":1, "events":[]}.
    return head_text + ",\n" + recorder.ToJson().substr(1);
}

RunRecording ParseRunRecording(std::string_view p_text, const std::string& p_source,
                               const std::string& p_expectedLevel) {
    // LoadRunRecording has already limited its file, but text handed over directly, as
    // RunFromShareText does, meets the limit only here, before any parsing.
    if (p_text.size() > engine::json_limits::kMaxContentBytes)
        throw InputError(p_source + ": a run recording is at most " +
                         std::to_string(engine::json_limits::kMaxContentBytes) + " bytes");
    json doc;
    std::string problem;
    if (!engine::json_limits::Parse(p_text, doc, problem)) throw InputError(p_source + ": " + problem);
    if (!doc.is_object() || !doc.contains("run"))
        throw InputError(p_source + ": not a run recording (an object with \"run\", \"level\", \"clock\", ...)");
    // The format is settled before any other field is read, so a recording of another format is
    // named as such rather than failing on some field.
    if (doc["run"] != RunRecording::kFormat)
        throw InputError(p_source + ": a run recording of format " + engine::json_limits::Shown(doc["run"]) +
                         ", this game reads format " + std::to_string(RunRecording::kFormat));
    RunRecording run;
    const json& level = Field(doc, "level", p_source);
    if (!level.is_string() || level.get<std::string>().size() > 64)
        throw InputError(p_source + ": \"level\" must be the level's hash as text");
    run.level = level.get<std::string>();
    if (!p_expectedLevel.empty() && run.level != p_expectedLevel)
        throw InputError(p_source + ": recorded on another build of the level (" + run.level + ", this one is " +
                         p_expectedLevel + "), so it would not replay the same");

    const json& clock = Field(doc, "clock", p_source);
    if (!clock.is_object()) throw InputError(p_source + ": \"clock\" must be an object");
    const double kLongest = 1e7;  // seconds: over a hundred days of play
    run.clock.frame = Integer<std::int64_t>(Field(clock, "frame", p_source), p_source + ": clock \"frame\"");
    // Integer only checks that the value is a whole number of the type, so the sign needs its own
    // test.
    if (run.clock.frame < 0) throw InputError(p_source + ": clock \"frame\" must be 0 or more");
    run.clock.time = Number(Field(clock, "time", p_source), p_source + ": clock \"time\"", 0.0, kLongest);
    run.clock.fixedTime =
        Number(Field(clock, "fixedTime", p_source), p_source + ": clock \"fixedTime\"", 0.0, kLongest);
    // The accumulator is time left over from fixed steps, so more than one step's length is
    // refused.
    run.clock.accumulator = Number(Field(clock, "accumulator", p_source), p_source + ": clock \"accumulator\"", 0.0,
                                   engine::World::kFixedDeltaTime);

    const json& random = Field(doc, "random", p_source);
    if (!random.is_array() || random.size() != 4)
        throw InputError(p_source + ": \"random\" must be the generator's four 32-bit words");
    // Stays true only while each word read is zero: 0, 0, 0, 5 passes, four zeros are refused.
    bool zero = true;
    for (std::size_t i = 0; i < 4; ++i) {
        run.random.s[i] = Integer<std::uint32_t>(random[i], p_source + ": \"random\" word #" + std::to_string(i));
        zero = zero && run.random.s[i] == 0;
    }
    if (zero) throw InputError(p_source + ": \"random\" must not be all zero");

    const json& settings = Field(doc, "settings", p_source);
    if (!settings.is_object() || settings.size() > RunRecording::kMaxSettings)
        throw InputError(p_source + ": \"settings\" must be an object of at most " +
                         std::to_string(RunRecording::kMaxSettings) + " integers");
    for (auto it = settings.begin(); it != settings.end(); ++it)
        run.settings[it.key()] = Integer<std::int32_t>(*it, p_source + ": setting \"" + it.key() + "\"");

    const json& result = Field(doc, "result", p_source);
    if (!result.is_object()) throw InputError(p_source + ": \"result\" must be an object");
    // No range here: -1 is a valid end scene, meaning none was played.
    run.result.endScene = Integer<int>(Field(result, "endScene", p_source), p_source + ": result \"endScene\"");
    run.result.coins = Integer<std::int32_t>(Field(result, "coins", p_source), p_source + ": result \"coins\"");
    run.result.seconds = Number(Field(result, "seconds", p_source), p_source + ": result \"seconds\"", 0.0, kLongest);

    // The input script's fields lie beside the run's own in the same object, so the whole document
    // is passed on.
    run.input = ParseInputScript(doc, p_source);
    // ParseInputScript serves input scripts in general; the limits that belong to a run are added
    // here and in the loop below.
    if (run.input.frameTimes.empty() || run.input.frameTimes.size() > RunRecording::kMaxFrames)
        throw InputError(p_source + ": a run recording holds from 1 to " + std::to_string(RunRecording::kMaxFrames) +
                         " frame times");
    for (std::size_t i = 0; i < run.input.events.size(); ++i)
        if (run.input.events[i].kind == InputEvent::Kind::Quit)
            throw InputError(p_source + ": event #" + std::to_string(i) +
                             ": a run recording ends with its run, not a quit");
    return run;
}

RunRecording LoadRunRecording(const std::filesystem::path& p_file, const std::string& p_expectedLevel) {
    std::string bytes;
    if (auto problem = engine::json_limits::ReadFile(p_file, engine::json_limits::kMaxContentBytes, bytes))
        throw InputError(p_file.string() + ": " + problem->text);
    return ParseRunRecording(bytes, p_file.string(), p_expectedLevel);
}

}  // namespace app
