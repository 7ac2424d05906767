#pragma once
// The command line of the game:
//   hairwhip                                  window if a display is there, else a headless autoplay
//   hairwhip --headless --autoplay [--seed N] [--fps 60] [--max-seconds 120]   (a replay: its script's end)
//   ... --aim K                               the bot plays for end scene K (0 to 6; default 6)
//   hairwhip --headless --input run.json      pointer events at times
//   ... --trace out.jsonl                     one JSON line per event, sound, log line, SDK call, scene load
//   ... --screenshot out.png [--at SECONDS]   an offscreen frame in headless runs
//   hairwhip --check-content [DIR]            checks every content file (exit 2 on problems)
//   hairwhip --layout LEVEL.txt [--out SCENE.json]   lays a level out into its scene file
//   ... --content DIR                         the content folder (default: the build's)
//   ... --record run.json                     every input of the play, replayable with --input
//   ... --data-dir DIR                        where the coin total and the analytics live
//   ... --frames DIR [--every SECONDS]        a numbered offscreen frame every 0.5 (or S) simulated seconds
//   ... --no-ghost                            no ghost of the best run beside the runner
//   ... --screen WxH                          a headless play on a screen of that shape (e.g. 390x844)
//   hairwhip --watch RUN                      plays a run recording (a file, or a shared run's text or link)
//   hairwhip --share RUN.json                 prints the run as a shared run's text
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace app {

struct Options {
    bool headless = false;
    bool autoplay = false;
    int aimScene = 6;             // the end scene the bot plays for
    double botFirstTouch = 0.25;  // seconds from the level's start to the bot's first press
    bool botEnoughAtAim = false;  // the bot stops taking hair once at the aim's scene
    bool help = false;
    std::uint64_t seed = 1;
    int fps = 60;
    bool fpsGiven = false;  // a window then steps by 1/fps instead of by the clock
    int msaa = 0;           // samples of the window's and the page's frame; 0: by the GL renderer
    // 0 (not given): 120 s, or for a replay as long as its script.
    double maxSeconds = 0.0;
    std::optional<std::filesystem::path> input;
    std::optional<std::filesystem::path> trace;
    std::optional<std::filesystem::path> screenshot;
    double screenshotAt = 0.0;  // 0: the last frame
    bool checkContent = false;
    std::optional<std::filesystem::path> content;  // --content, or the folder --check-content names
    std::optional<std::filesystem::path> layout;
    std::optional<std::filesystem::path> layoutOut;
    std::optional<std::filesystem::path> record;
    std::optional<std::filesystem::path> dataDir;  // absent: the user's data folder
    std::optional<std::filesystem::path> framesDir;
    double framesEvery = 0.5;          // simulated seconds between frames
    std::optional<std::string> watch;  // a run recording's file, or a shared run
    std::optional<std::string> share;  // a run recording to print as a shared run's text
    bool ghost = true;                 // the best run's ghost runs beside the player (--no-ghost: not)
    // --screen: the shape of a headless play's screen; 0: the one its recording was played on, or 9:16.
    int screenWidth = 0, screenHeight = 0;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the line was understood
};

// Arguments without the program name.
ParseResult ParseCommandLine(std::span<const std::string_view> args);
std::string UsageText();

}  // namespace app
