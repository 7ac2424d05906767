#pragma once
// The text layout of a level and the tool that lays it out into "Game_Scene".
//
// A layout lists the runway as rows along +z, the first row nearest the start, one character
// per lane from left (-x) to right (+x); the lane count and the runway width are the frame's
// LevelLoader `_laneDivisions` and `_laneSize`. "#" starts a comment. Before the first row:
//   frame levels/frame.json   the scene holding everything but the runway's pieces (default)
//   start 6                   z of the first row (default 6)
//   spacing 1.5               units of z from one row to the next (default 1.5)
// Rows: a row of lane characters, optionally followed by "coins=N" for its enemies, or
// "gap N" for N empty rows. Pieces:
//   .  nothing                 1-9  hair pickup of that palette colour   *  hair pickup, random colour
//   A B C  hat 0, 1, 2         s  saw        d  dual saw        x  scissors
//   r  razor sweeping across the runway     w  breakable wall
//   e  enemy walking a short beat across its lane     E  enemy walking across the runway
//   T  whip-tutorial volume across the runway          !  affirmation sign
//   F  the finish (a row of its own, the last one)
// Bounds, far past any real level, so that no text makes a scene the game refuses: at most 1 MiB
// of text, 5000 rows, 32 lanes, 3000 pieces; start -1000 to 1000, spacing 0.1 to 100, gap 1 to
// 1000, coins 0 to 10000, the finish at z 0 to 10000; the frame a path inside the content
// folder. Mistakes name line and column; bytes that are not printable come back as \xNN.
// docs/CONTENT.md tells the whole of it.
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

// A mistake in a layout, with where it is ("levels/level1.txt:12:3: ...").
class LayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct LayoutCell {
    char piece = '.';
    int column = 0;  // 1-based, in the line
};

struct LayoutRow {
    int line = 0;  // 1-based
    std::vector<LayoutCell> cells;
    std::optional<int> coins;
};

struct LevelLayout {
    std::string source;  // the name errors give
    std::string frame = "levels/frame.json";
    float start = 6.0f;
    float spacing = 1.5f;
    std::vector<LayoutRow> rows;  // empty rows included; the finish row last
    int finishRow = -1;

    float RowZ(std::size_t p_row) const { return start + spacing * static_cast<float>(p_row); }
};

// Throws LayoutError naming the line and column.
LevelLayout ParseLevelLayout(const std::string& p_text, const std::string& p_source);

// Lays the layout out with the frame's LevelLoader and returns the scene file. p_levelPath is the
// layout's content path, noted in the LevelLoader. Throws LayoutError.
nlohmann::json LayOutLevel(const LevelLayout& p_layout, const std::filesystem::path& p_contentDir,
                           const std::string& p_levelPath);

// `hairwhip --layout`: reads the layout file (inside the content folder) and writes the scene.
void WriteLevelScene(const std::filesystem::path& p_contentDir, const std::filesystem::path& p_layoutFile,
                     const std::filesystem::path& p_sceneFile);

}  // namespace app
