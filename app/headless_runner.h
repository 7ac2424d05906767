#pragma once
// HeadlessRunner: one run of the game without a window. It sets up the services (random seed,
// the settings file and the local publisher SDK in the game's data folder, the trace file when
// asked, a silent sound device), loads "Launch", presses the start button, and steps the world
// at a fixed 1/fps, fed by the autoplay bot or an input script, until the result screen shows
// (or the time limit). A screenshot, when asked, is an offscreen GL frame.
#include <cstdint>
#include <string>

#include "app/command_line.h"

namespace app {

struct RunSummary {
    std::string outcome = "unfinished";  // "victory", "defeat" or "unfinished"
    int endScene = -1;                    // the end scene played; -1 for none
    float hairLength = 0;
    std::int32_t coinsAdded = 0;
    std::int32_t coinsTotal = 0;
    std::int64_t frames = 0;
    double simulatedSeconds = 0;
    double wallSeconds = 0;

    // One line of JSON; without wallSeconds when p_withWall is false (for comparing runs).
    std::string ToJson(bool p_withWall = true) const;
};

// Plays the run p_options asks for. Throws std::runtime_error when the input script cannot be
// read; everything else (a screenshot that cannot be made, an unknown button) is logged.
RunSummary RunHeadless(const Options& p_options);

}  // namespace app
