#include "app/run_summary.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace app {
namespace {

// Rounded so that the line reads well and compares exactly.
double Round(double p_value, double p_scale) { return std::round(p_value * p_scale) / p_scale; }

}  // namespace

std::string RunSummary::ToJson(bool p_withWall) const {
    nlohmann::ordered_json j;
    j["outcome"] = outcome;
    j["endScene"] = endScene;
    j["hairLength"] = Round(hairLength, 1e4);
    j["coinsAdded"] = coinsAdded;
    j["coinsTotal"] = coinsTotal;
    j["frames"] = frames;
    j["simulatedSeconds"] = Round(simulatedSeconds, 1e4);
    if (p_withWall) j["wallSeconds"] = Round(wallSeconds, 1e3);
    j["player"] = {{"x", Round(player.x, 1e4)}, {"y", Round(player.y, 1e4)}, {"z", Round(player.z, 1e4)}};
    j["saved"] = saved;
    // Only then, so that other summaries read as before; like the wall time, left out of the
    // line runs are compared by (a replay of a cut play ends by its recorded quit).
    if (timeLimitReached && p_withWall) j["timeLimitReached"] = true;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const RunRecord& r : runs) {
        nlohmann::ordered_json one;
        one["outcome"] = r.outcome;
        one["endScene"] = r.endScene;
        one["hairLength"] = Round(r.hairLength, 1e4);
        one["coinsAdded"] = r.coinsAdded;
        one["pickups"] = r.pickups;
        one["hats"] = r.hats;
        one["cuts"] = r.cuts;
        one["grazes"] = r.grazes;
        one["whips"] = r.whips;
        one["whipsCancelled"] = r.whipsCancelled;
        one["enemies"] = r.enemies;
        one["walls"] = r.walls;
        list.push_back(std::move(one));
    }
    j["runs"] = std::move(list);
    return j.dump();
}

}  // namespace app
