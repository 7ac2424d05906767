#pragma once
// What a play of the game gives back: one record per run of the level (from its load to the
// result screen or the end of the play), and the summary of the whole process printed as one
// line of JSON at the end of a headless run.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/vector3.h"

namespace app {

struct RunRecord {
    std::string outcome = "unfinished";  // "victory", "defeat" or "unfinished"
    int endScene = -1;                   // the end scene played; -1 for none
    float hairLength = 0;
    std::int32_t coinsAdded = 0;
    std::int32_t pickups = 0;  // hair pickups taken
    std::int32_t hats = 0;
    std::int32_t cuts = 0;            // saw and razor contacts that shortened the hair
    std::int32_t grazes = 0;          // saw and razor contacts that cut nothing (at or beyond the tip)
    std::int32_t whips = 0;           // whips that swung to their strike
    std::int32_t whipsCancelled = 0;  // whips cut short by a new hold before their strike
    std::int32_t enemies = 0;         // enemies struck
    std::int32_t walls = 0;           // walls broken
};

struct RunSummary {
    // The last run's outcome, end scene and hair length; coins over the whole play.
    std::string outcome = "unfinished";
    int endScene = -1;
    float hairLength = 0;
    std::int32_t coinsAdded = 0;
    std::int32_t coinsTotal = 0;
    std::int64_t frames = 0;
    double simulatedSeconds = 0;
    double wallSeconds = 0;
    engine::Vector3 player;         // the player's final position (the origin when no level was played)
    bool saved = true;              // the coin total reached the settings file at the end
    bool timeLimitReached = false;  // --max-seconds ended the play before its own end
    std::vector<RunRecord> runs;

    // One line of JSON; without wallSeconds and timeLimitReached when p_withWall is false (for
    // comparing runs).
    std::string ToJson(bool p_withWall = true) const;
};

}  // namespace app
