#pragma once
// RunRecording: one run of the level, from the frame that loads "Game_Scene" to its end, as
// what replays it exactly in a world of its own: the world's clock and the random generator at
// the load, the stored settings then, every input of the run (as an input script, at game
// times) and every frame's length. The level's content hash says which build of the level it
// was made on; its result decides which run is the best.
//
//   {"run": 1, "level": "9f3c0a7e51d2b4c8",
//    "clock": {"frame": 812, "time": 13.5, "fixedTime": 13.5, "accumulator": 0.004},
//    "random": [1, 2, 3, 4], "settings": {"CoinsCount": 40},
//    "result": {"endScene": 3, "coins": 12, "seconds": 31.2},
//    "events": [...], "frameTimes": [...]}        as in an input script
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/input_script.h"
#include "engine/scene/world.h"
#include "engine/services/random.h"
#include "engine/services/settings_store.h"

namespace app {

struct RunResult {
    int endScene = -1;       // index of the end scene played (0 the defeat); -1 none
    std::int32_t coins = 0;  // coins gained in the run
    double seconds = 0.0;    // game time from the load to the end scene's end
};

// True when p_a is a better run than p_b: a higher end scene, then more coins, then less time.
bool BetterRun(const RunResult& p_a, const RunResult& p_b);

struct RunRecording {
    static constexpr int kFormat = 1;
    // More frames than this (an hour at 240 frames a second) is not a run of this game.
    static constexpr std::size_t kMaxFrames = 864000;
    static constexpr std::size_t kMaxSettings = 256;

    std::string level;  // ContentHash() of the build it was made on
    engine::World::Clock clock;
    engine::RandomState random;
    engine::SettingsMap settings;
    RunResult result;
    InputScript input;
};

// The hash of the level as this build plays it (its scene files), as hex text.
std::string ContentHash();

std::string RunRecordingToJson(const RunRecording& p_run);
// Throws InputError naming p_source and what is wrong; a recording of another build of the level
// (its hash differs from p_expectedLevel, unless that is empty) is refused the same way.
RunRecording ParseRunRecording(std::string_view p_text, const std::string& p_source,
                               const std::string& p_expectedLevel);
RunRecording LoadRunRecording(const std::filesystem::path& p_file, const std::string& p_expectedLevel);

}  // namespace app
