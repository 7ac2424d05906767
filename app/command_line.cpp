/*
 * Turns the argument list into an Options value, or into a one-line reason why it cannot. One pass
 * from left to right matches the arguments and writes the values straight into the result, with
 * strict readers for numbers and seconds. The rules between options are checked after the pass, so
 * the order on the command line does not matter to them. The first problem ends the parsing, and
 * the options read until then come back beside the message, so a caller looks at the error before
 * using them.
 */
#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace app {
namespace {

// Succeeds when the whole text is one number that fits T: "60" passes, while "", "60x", " 60" and
// "+60" fail, and so does "-1" for an unsigned T. On failure out may already hold the part that
// was read, such as 60 from "60x".
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool ParseSeconds(std::string_view text, double& out) {
    // Not from_chars: the browser build's library has it for integers only. Kept strict:
    // digits with at most one point, so both builds read the same numbers.
    bool digits = false, point = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // A lone "." gets through the loop, so a digit is asked for here; ".5" and "5." both pass.
    if (!digits) return false;
    // strtod reads up to a terminating zero, which a string_view does not promise, hence the copy.
    const std::string copy(text);
    char* end = nullptr;
    out = std::strtod(copy.c_str(), &end);
    // The end test refuses text that strtod read in part, and isfinite refuses a run of digits too
    // large for a double, which strtod turns into infinity.
    return end == copy.c_str() + copy.size() && std::isfinite(out);
}

}  // namespace

std::string UsageText() {
    return "usage: hairwhip [--headless] [--autoplay [--aim K] | --input RUN.json] [--seed N] [--fps N]\n"
           "                [--msaa N] [--max-seconds S] [--trace OUT.jsonl] [--screenshot OUT.png [--at S]]\n"
           "                [--record RUN.json] [--data-dir DIR] [--frames DIR [--every S]] [--no-ghost]\n"
           "                [--screen WxH] [--watch RUN.json | --watch SHARED-RUN]\n"
           "       hairwhip --share RUN.json        print a run recording as a shared run's text\n"
           "Without --headless the game opens a window when a display is there, else it plays\n"
           "itself headless. A headless run prints a JSON summary when it ends.\n"
           "       hairwhip --check-content [DIR]   check the content files (exit 2 on problems)\n"
           "       hairwhip --layout LEVEL.txt [--out SCENE.json] [--content DIR]\n"
           "                                        lay a level out into its scene file\n";
}

ParseResult ParseCommandLine(std::span<const std::string_view> args) {
    ParseResult r;
    Options& o = r.options;
    auto fail = [&](std::string message) {
        r.error = std::move(message);
        return r;
    };
    // --every and --aim have usable defaults (0.5 s and scene 6), so their values cannot show
    // whether they were given; the checks after the loop need to know.
    bool everyGiven = false;
    bool aimGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        // Moves i on to the value, so the loop's own ++i then steps past it. When no argument is
        // left it returns false and leaves out and i alone.
        auto value = [&](std::string_view& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string_view v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--watch") {
            if (!value(v) || v.empty()) return fail("--watch needs a run recording's file or a shared run");
            o.watch = std::string(v);
        } else if (a == "--share") {
            if (!value(v) || v.empty()) return fail("--share needs a run recording's file");
            o.share = std::string(v);
        } else if (a == "--screen") {
            // For "390x844" x is 3, which gives "390" and "844". The npos test has to come first,
            // because x + 1 would otherwise wrap round to 0 and the whole text would be read as a
            // height.
            const std::size_t x = value(v) ? v.find('x') : std::string_view::npos;
            if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), o.screenWidth) ||
                !ParseNumber(v.substr(x + 1), o.screenHeight) || o.screenWidth < 1 || o.screenHeight < 1 ||
                o.screenWidth > 16384 || o.screenHeight > 16384)
                return fail("--screen needs a width and height in pixels, as 390x844");
        } else if (a == "--no-ghost") {
            o.ghost = false;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--aim") {
            if (!value(v) || !ParseNumber(v, o.aimScene) || o.aimScene < 0 || o.aimScene > 6)
                return fail("--aim needs an end scene from 0 to 6");
            aimGiven = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--seed") {
            if (!value(v) || !ParseNumber(v, o.seed)) return fail("--seed needs a whole number from 0 up");
        } else if (a == "--fps") {
            if (!value(v) || !ParseNumber(v, o.fps) || o.fps < 1 || o.fps > 1000)
                return fail("--fps needs a whole number from 1 to 1000");
            o.fpsGiven = true;
        } else if (a == "--msaa") {
            if (!value(v) || !ParseNumber(v, o.msaa) || (o.msaa != 1 && o.msaa != 2 && o.msaa != 4 && o.msaa != 8))
                return fail("--msaa needs 1, 2, 4 or 8 samples");
        } else if (a == "--max-seconds") {
            // 0 is refused because Options uses it for "not given".
            if (!value(v) || !ParseSeconds(v, o.maxSeconds) || o.maxSeconds <= 0 || o.maxSeconds > 86400)
                return fail("--max-seconds needs a number of seconds above 0 and at most 86400");
        } else if (a == "--input") {
            if (!value(v) || v.empty()) return fail("--input needs the path of an input file");
            o.input = std::filesystem::path(v);
        } else if (a == "--trace") {
            if (!value(v) || v.empty()) return fail("--trace needs the path of the trace file to write");
            o.trace = std::filesystem::path(v);
        } else if (a == "--screenshot") {
            if (!value(v) || v.empty()) return fail("--screenshot needs the path of the PNG file to write");
            o.screenshot = std::filesystem::path(v);
        } else if (a == "--record") {
            if (!value(v) || v.empty()) return fail("--record needs the path of the input file to write");
            o.record = std::filesystem::path(v);
        } else if (a == "--data-dir") {
            if (!value(v) || v.empty()) return fail("--data-dir needs the path of a folder");
            o.dataDir = std::filesystem::path(v);
        } else if (a == "--frames") {
            if (!value(v) || v.empty()) return fail("--frames needs the folder to write the frames into");
            o.framesDir = std::filesystem::path(v);
        } else if (a == "--every") {
            if (!value(v) || !ParseSeconds(v, o.framesEvery) || o.framesEvery <= 0 || o.framesEvery > 86400)
                return fail("--every needs a number of seconds above 0 and at most 86400");
            everyGiven = true;
        } else if (a == "--at") {
            if (!value(v) || !ParseSeconds(v, o.screenshotAt) || o.screenshotAt < 0)
                return fail("--at needs a number of seconds from 0 up");
        } else if (a == "--check-content") {
            o.checkContent = true;
            // The folder may be left out, so the next argument is taken just when it does not
            // start with "--". It lands in the same field as --content, and the later of the two
            // on the line wins.
            if (i + 1 < args.size() && !args[i + 1].starts_with("--")) o.content = std::filesystem::path(args[++i]);
        } else if (a == "--content") {
            if (!value(v) || v.empty()) return fail("--content needs the path of the content folder");
            o.content = std::filesystem::path(v);
        } else if (a == "--layout") {
            if (!value(v) || v.empty()) return fail("--layout needs the path of a level layout (.txt)");
            o.layout = std::filesystem::path(v);
        } else if (a == "--out") {
            if (!value(v) || v.empty()) return fail("--out needs the path of the scene file to write");
            o.layoutOut = std::filesystem::path(v);
        } else {
            return fail("unknown option \"" + std::string(a) + "\"");
        }
    }
    if (o.input && o.autoplay) return fail("--input and --autoplay cannot be used together");
    if (o.watch && (o.input || o.autoplay || o.record))
        return fail("--watch plays a run alone: not with --input, --autoplay or --record");
    if (o.layoutOut && !o.layout) return fail("--out goes with --layout");
    if (o.layout && o.checkContent) return fail("--layout and --check-content cannot be used together");
    // A time of 0 means the last frame and is also the default, so "--at 0" without --screenshot
    // passes as if it had not been given.
    if (o.screenshotAt > 0 && !o.screenshot) return fail("--at goes with --screenshot");
    if (everyGiven && !o.framesDir) return fail("--every goes with --frames");
    if (aimGiven && !o.autoplay) return fail("--aim goes with --autoplay");
    return r;
}

}  // namespace app
