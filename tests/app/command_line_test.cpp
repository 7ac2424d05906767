// The command line and input scripts: what is accepted, and the errors for what is not.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "app/command_line.h"
#include "app/input_recorder.h"
#include "app/input_script.h"

using app::ParseCommandLine;

namespace {
// The views point at string literals in the tests, which live as long as the program. A view on a
// temporary std::string would dangle after the call.
app::ParseResult Parse(std::vector<std::string_view> args) { return ParseCommandLine(args); }
}  // namespace

TEST(CommandLine, ReadsAHeadlessRunWithEveryOption) {
    // Options that need a partner are given with it: --aim with --autoplay, --at with
    // --screenshot, --every with --frames. --input and --watch are left out because either one is
    // refused beside --autoplay.
    const auto r = Parse({"--headless", "--autoplay", "--aim",        "3",        "--seed",        "42",
                          "--fps",      "30",         "--msaa",       "2",        "--max-seconds", "90.5",
                          "--trace",    "out.jsonl",  "--screenshot", "shot.png", "--at",          "12.5",
                          "--record",   "rec.json",   "--data-dir",   "saves",    "--frames",      "sheet",
                          "--every",    "0.25",       "--screen",     "390x844"});
    // An empty error means the arguments were accepted. The test stops here otherwise, since the
    // path options below are dereferenced and must be set.
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_TRUE(r.options.autoplay);
    EXPECT_EQ(r.options.aimScene, 3);
    EXPECT_EQ(r.options.seed, 42u);
    EXPECT_EQ(r.options.fps, 30);
    EXPECT_EQ(r.options.msaa, 2);
    EXPECT_DOUBLE_EQ(r.options.maxSeconds, 90.5);
    EXPECT_EQ(r.options.trace->string(), "out.jsonl");
    EXPECT_EQ(r.options.screenshot->string(), "shot.png");
    EXPECT_DOUBLE_EQ(r.options.screenshotAt, 12.5);
    EXPECT_EQ(r.options.record->string(), "rec.json");
    EXPECT_EQ(r.options.dataDir->string(), "saves");
    EXPECT_EQ(r.options.framesDir->string(), "sheet");
    EXPECT_DOUBLE_EQ(r.options.framesEvery, 0.25);
    // The single argument "390x844" is split at the x, width first.
    EXPECT_EQ(r.options.screenWidth, 390);
    EXPECT_EQ(r.options.screenHeight, 844);
}

TEST(CommandLine, RejectsWhatItCannotUseWithAClearMessage) {
    // Each case pairs arguments with a fragment of the message they must give; one case per
    // wording holds more of it, the rest just its start. Seconds are plain decimals: "nan", "1e3"
    // and " 5" are refused although strtod would read them, and so are "10s" and "1.2.3", of which
    // it would read the front part.
    const std::pair<std::vector<std::string_view>, const char*> cases[] = {
        {{"--fps", "0"}, "--fps needs a whole number from 1 to 1000"},
        {{"--fps"}, "--fps needs"},
        {{"--msaa", "3"}, "--msaa needs 1, 2, 4 or 8 samples"},
        {{"--msaa", "0"}, "--msaa needs"},
        {{"--msaa"}, "--msaa needs"},
        {{"--seed", "-1"}, "--seed needs a whole number"},
        {{"--max-seconds", "nan"}, "--max-seconds needs"},
        {{"--max-seconds", "10s"}, "--max-seconds needs"},
        {{"--max-seconds", "1e3"}, "--max-seconds needs"},
        {{"--max-seconds", " 5"}, "--max-seconds needs"},
        {{"--max-seconds", "."}, "--max-seconds needs"},
        {{"--max-seconds", "1.2.3"}, "--max-seconds needs"},
        {{"--input", "a.json", "--autoplay"}, "cannot be used together"},
        {{"--watch"}, "--watch needs"},
        {{"--watch", "run.json", "--autoplay"}, "--watch plays a run alone"},
        {{"--at", "3"}, "--at goes with --screenshot"},
        {{"--fullscreen"}, "unknown option \"--fullscreen\""},
        {{"--record"}, "--record needs"},
        {{"--data-dir", ""}, "--data-dir needs"},
        {{"--frames"}, "--frames needs"},
        {{"--frames", "f", "--every", "0"}, "--every needs a number of seconds above 0"},
        {{"--every", "1"}, "--every goes with --frames"},
        {{"--autoplay", "--aim", "7"}, "--aim needs an end scene from 0 to 6"},
        {{"--aim", "2"}, "--aim goes with --autoplay"},
        {{"--screen", "390"}, "--screen needs a width and height in pixels"},
        {{"--screen", "0x844"}, "--screen needs"},
        {{"--screen", "390x"}, "--screen needs"},
        {{"--screen"}, "--screen needs"},
    };
    for (const auto& [args, expected] : cases) {
        const auto r = Parse(args);
        // Arguments that were wrongly accepted leave the error empty, so the fragment is not found
        // and the case fails here too. EXPECT lets the remaining cases run.
        EXPECT_NE(r.error.find(expected), std::string::npos) << r.error;
    }
}

TEST(InputScript, ReadsEveryKindOfEvent) {
    // Two events share the time 1.0, which is allowed: times may repeat but not fall. The up of
    // one finger and the down of pointer 1 must then keep their order in the file.
    const auto doc = nlohmann::json::parse(R"({"events": [
        {"t": 0.5, "down": [540, 400]}, {"t": 0.6, "drag": [-20, 0]}, {"t": 1.0, "up": true},
        {"t": 1.0, "down": [10, 10], "pointer": 1}, {"t": 9, "press": "RestartButton"},
        {"t": 9.5, "cancel": true, "pointer": 1}]})");
    const app::InputScript s = app::ParseInputScript(doc, "run.json");
    // The checks below index up to events[5], so a shorter list must end the test here.
    ASSERT_EQ(s.events.size(), 6u);
    EXPECT_EQ(s.events[0].kind, app::InputEvent::Kind::Down);
    EXPECT_FLOAT_EQ(s.events[0].value.x, 540.0f);
    EXPECT_EQ(s.events[1].kind, app::InputEvent::Kind::Drag);
    // A drag's pair lands in the same value field as a down's position, with its sign kept.
    EXPECT_FLOAT_EQ(s.events[1].value.x, -20.0f);
    EXPECT_EQ(s.events[2].kind, app::InputEvent::Kind::Up);
    EXPECT_EQ(s.events[3].pointer, 1);
    EXPECT_EQ(s.events[4].button, "RestartButton");
    EXPECT_EQ(s.events[5].kind, app::InputEvent::Kind::Cancel);
    EXPECT_EQ(s.events[5].pointer, 1);
}

TEST(InputScript, ARecordedCancelReadsBackAsACancel) {
    app::InputRecorder recorder;
    recorder.Down(1.0, 2, {540, 400});
    recorder.Cancel(1.5, 2);
    // ToJson gives text, so it is parsed as JSON first and then read as a script, the same path a
    // recorded file takes. A cancel written as an "up" would come back as a release.
    const app::InputScript s = app::ParseInputScript(nlohmann::json::parse(recorder.ToJson()), "rec.json");
    // Exactly the two events that were put in: the recorder adds none of its own when ToJson is
    // called.
    ASSERT_EQ(s.events.size(), 2u);
    EXPECT_EQ(s.events[1].kind, app::InputEvent::Kind::Cancel);
    EXPECT_EQ(s.events[1].pointer, 2);
    EXPECT_DOUBLE_EQ(s.events[1].time, 1.5);
}

TEST(InputScript, FaultsNameTheFileAndTheEvent) {
    // Events are counted from 0 in the messages: in the third case the time falls from 2 to 1 at
    // the second event, which is reported as #1. Each text must be well-formed JSON, because a
    // parse error from nlohmann::json is no std::runtime_error and would escape the catch below.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"moves": []})", "an input file holds"},
        {R"({"events": [{"down": [1, 2]}]})", "event #0 needs a time"},
        {R"({"events": [{"t": 2, "up": true}, {"t": 1, "up": true}]})", "event #1: times must not decrease"},
        {R"({"events": [{"t": 1, "down": [1]}]})", "\"down\" must be an array of two numbers"},
        {R"({"events": [{"t": 1, "up": true, "down": [1, 2]}]})", "exactly one of"},
        {R"({"events": [{"t": 1, "tap": true}]})", "unknown key \"tap\""},
        {R"({"events": [{"t": 1, "cancel": 1}]})", "\"cancel\" must be true"},
        {R"({"events": [{"t": 1, "up": true, "pointer": 12}]})", "\"pointer\" must be"},
    };
    for (const auto& [text, expected] : cases) {
        try {
            app::ParseInputScript(nlohmann::json::parse(text), "run.json");
            // Reached only when nothing was thrown, which means the faulty script was accepted.
            ADD_FAILURE() << "accepted " << text;
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("run.json"), std::string::npos) << message;
            EXPECT_NE(message.find(expected), std::string::npos) << message;
        }
    }
}
