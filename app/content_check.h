#pragma once
// `hairwhip --check-content [DIR]`: loads every content file (assets, templates, scenes, level
// layouts, input scripts), instantiates every template, and checks what the game's code relies on
// in "Game_Scene" and "Launch": the tags, the end scene (seven timelines each ending in
// FinishEndScene, six multiplier men, one end spot), the poolers in pool-type order, one sound
// pool per sound kind, five channels, the animation parameters, states and clip events, the
// screens' models, and that the level's scene is the one its layout gives.
#include <filesystem>
#include <string>
#include <vector>

namespace app {

struct ContentProblem {
    std::string file;    // content path
    std::string object;  // empty when the file as a whole is at fault
    std::string field;
    std::string message;
    std::string ToString() const;  // "file: object \"o\": field \"f\": message"
};

std::vector<ContentProblem> CheckContent(const std::filesystem::path& p_contentDir);

}  // namespace app
