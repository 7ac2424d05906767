/*
 * Turns the text of a level into a scene file in two stages. ParseLevelLayout checks the text line
 * by line and returns plain rows of cells, throwing at the first fault with its line and column.
 * LayOutLevel then loads the frame scene inside a scene builder, where Layer copies the frame's
 * template objects to a position worked out from row and lane, and takes the result as JSON before
 * the objects are destroyed. WriteLevelScene joins the two and touches the target file last, so a
 * fault in the layout or the frame leaves the previous scene as it was.
 */
#include "app/level_layout.h"

#include <unistd.h>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string_view>

#include "app/component_fields.h"
#include "app/game_level.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/serialization_context.h"
#include "engine/scene/world.h"
#include "engine/services/atomic_file.h"
#include "engine/services/json_limits.h"
#include "level/level_loader.h"

namespace app {
namespace {

using nlohmann::json;

// The characters a row may hold. The parser tests membership, so the order has no meaning. A new
// piece needs an entry here and a case in Layer::Place, where whatever has no case is taken for a
// palette digit.
constexpr std::string_view kPieces = ".123456789*ABCsdxrweET!F";

// Far past any level the game plays (level 1: 120 lines, 200 pieces, a 260 KB scene), and low
// enough that no layout can make a scene the game refuses or take long to lay out.
constexpr std::size_t kMaxTextBytes = std::size_t{1} << 20;
// Counts the empty rows made by "gap" as well as the written ones.
constexpr std::size_t kMaxRows = 5000;
constexpr int kMaxGap = 1000;
constexpr int kMaxLanes = 32;
// Counts what gets placed: '.' and 'F' are left out of it.
constexpr std::size_t kMaxPieces = 3000;
constexpr int kMaxCoins = 10000;
constexpr float kMaxStart = 1000.0f;
constexpr float kMinSpacing = 0.1f;
constexpr float kMaxSpacing = 100.0f;
// At this limit Run lays platforms at z = 0, 10, ... 10000, which is 1001 of them.
constexpr float kMaxFinishZ = 10000.0f;  // platforms every 10 units up to it

// Text from the file as a message shows it: bytes that are not printable ASCII as \xNN.
std::string Escaped(std::string_view p_text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Reads at most 60 bytes, so a very long token cannot flood the message; the output stays
    // within 240 characters plus the dots.
    for (const char c : p_text.substr(0, 60)) {
        // Plain char may be signed: without the cast a byte such as 0xE9 would be negative and the
        // shift below would index outside kHex. With it the byte comes out as \xE9.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F) {
            out += c;
        } else {
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
        }
    }
    if (p_text.size() > 60) out += "...";
    return out;
}

// Being noreturn, it lets callers go on as if the check had passed, without a return or else after
// the call.
[[noreturn]] void Fail(const std::string& p_source, int p_line, int p_column, const std::string& p_message) {
    throw LayoutError(p_source + ":" + std::to_string(p_line) + ":" + std::to_string(p_column) + ": " + p_message);
}

struct Token {
    std::string text;
    int column;  // 1-based
};

// Splits at spaces, tabs and carriage returns, so a line ending in CR LF reads like one ending in
// LF. Columns count bytes: "  12A coins=3" gives "12A" at column 3 and "coins=3" at column 7.
std::vector<Token> Tokens(const std::string& p_line) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < p_line.size()) {
        while (i < p_line.size() && (p_line[i] == ' ' || p_line[i] == '\t' || p_line[i] == '\r')) ++i;
        // Trailing blanks end here; without this an empty token would be added after them.
        if (i >= p_line.size()) break;
        const std::size_t begin = i;
        while (i < p_line.size() && p_line[i] != ' ' && p_line[i] != '\t' && p_line[i] != '\r') ++i;
        out.push_back({p_line.substr(begin, i - begin), static_cast<int>(begin) + 1});
    }
    return out;
}

// The whole text must be one finite number. std::stof throws on text that is no number or is out
// of range, stops early on "1.5x" (caught by comparing the used length), and accepts "inf" and
// "nan" (caught by isfinite). On false r_value may already have been overwritten.
bool ParseNumber(const std::string& p_text, float& r_value) {
    try {
        std::size_t used = 0;
        r_value = std::stof(p_text, &used);
        return used == p_text.size() && std::isfinite(r_value);
    } catch (const std::exception&) {
        return false;
    }
}

// A frame reference stays inside the content folder.
bool InsideContent(const std::string& p_path) {
    // Judges the text of the path alone, without looking at the disk. A ".." anywhere is refused,
    // even in "a/../b", which would end up inside.
    const std::filesystem::path relative(p_path);
    // A root name is tested separately because on Windows a path such as "C:x" has one without
    // being absolute.
    if (p_path.empty() || relative.is_absolute() || relative.has_root_name()) return false;
    for (const auto& part : relative)
        if (part == "..") return false;
    return true;
}

// Digits only, so a sign, a point or a blank is refused. At most six of them, which keeps
// std::stoi from overflowing: 999999 is the largest value it can meet. Callers apply their own
// narrower range afterwards.
bool ParseCount(const std::string& p_text, int& r_value) {
    if (p_text.empty() || p_text.size() > 6) return false;
    for (char ch : p_text)
        if (ch < '0' || ch > '9') return false;
    r_value = std::stoi(p_text);
    return true;
}

}  // namespace

LevelLayout ParseLevelLayout(const std::string& p_text, const std::string& p_source) {
    LevelLayout layout;
    layout.source = p_source;
    if (p_text.size() > kMaxTextBytes)
        Fail(p_source, 1, 1,
             "the layout is " + std::to_string(p_text.size()) + " bytes, more than the limit of " +
                 std::to_string(kMaxTextBytes));
    // Running total over the whole layout, not per row.
    std::size_t pieces = 0;
    std::istringstream in(p_text);
    std::string raw;
    int lineNo = 0;
    // Lane count of the first row that has cells, -1 until then. Gap rows neither set it nor are
    // compared with it. That it also matches the runway is checked later, in Layer::Run, once the
    // frame is loaded.
    int width = -1;
    int widthLine = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // With no '#', find gives npos and substr keeps the whole line. The cut is at the end, so
        // token columns still match the file.
        const std::string line = raw.substr(0, raw.find('#'));
        const std::vector<Token> tokens = Tokens(line);
        // Blank and comment lines make no row, yet they have been counted in lineNo, so messages
        // keep the file's numbering.
        if (tokens.empty()) continue;
        const Token& head = tokens.front();
        const bool directive = head.text == "frame" || head.text == "start" || head.text == "spacing";
        // Tested before the kind of line is looked at, so directives and gaps after the finish are
        // refused too. Blank lines and comments have already been skipped and may follow.
        if (layout.finishRow >= 0) Fail(p_source, lineNo, head.column, "nothing may follow the finish row");
        if (directive) {
            // A gap counts as a row here. Before the first row a directive may be repeated, and
            // the last value stands.
            if (!layout.rows.empty())
                Fail(p_source, lineNo, head.column, "\"" + head.text + "\" must come before the first row");
            if (tokens.size() != 2) Fail(p_source, lineNo, head.column, "\"" + head.text + "\" takes one value");
            const Token& value = tokens[1];
            if (head.text == "frame") {
                if (!InsideContent(value.text))
                    Fail(p_source, lineNo, value.column,
                         "the frame \"" + Escaped(value.text) + "\" must be a path inside the content folder");
                layout.frame = value.text;
            } else {
                float number = 0;
                if (!ParseNumber(value.text, number))
                    Fail(p_source, lineNo, value.column, "\"" + Escaped(value.text) + "\" is not a number");
                // Together with the range of start and the row limit this keeps RowZ small: at
                // most 1000 + 100 x 4999 = 500900.
                if (head.text == "spacing" && !(number >= kMinSpacing && number <= kMaxSpacing))
                    Fail(p_source, lineNo, value.column, "the spacing must be from 0.1 to 100");
                if (head.text == "start" && !(number >= -kMaxStart && number <= kMaxStart))
                    Fail(p_source, lineNo, value.column, "the start must be from -1000 to 1000");
                (head.text == "start" ? layout.start : layout.spacing) = number;
            }
            continue;
        }
        if (head.text == "gap") {
            int count = 0;
            if (tokens.size() != 2 || !ParseCount(tokens[1].text, count) || count < 1 || count > kMaxGap)
                Fail(p_source, lineNo, head.column, "\"gap\" takes a number of empty rows (1 to 1000)");
            // Tested before adding, so the row list never grows past the limit.
            if (layout.rows.size() + static_cast<std::size_t>(count) > kMaxRows)
                Fail(p_source, lineNo, head.column, "the layout has more than " + std::to_string(kMaxRows) + " rows");
            // Real entries rather than a stored distance, because RowZ works from the index alone.
            // With start 6 and spacing 1.5, a row, "gap 3" and another row put the second one at
            // index 4, z = 12.
            for (int i = 0; i < count; ++i) layout.rows.push_back({lineNo, {}, std::nullopt});
            continue;
        }
        LayoutRow row;
        row.line = lineNo;
        if (layout.rows.size() >= kMaxRows)
            Fail(p_source, lineNo, head.column, "the layout has more than " + std::to_string(kMaxRows) + " rows");
        if (head.text.size() > static_cast<std::size_t>(kMaxLanes))
            Fail(p_source, lineNo, head.column, "a row has at most " + std::to_string(kMaxLanes) + " lanes");
        bool finish = false, other = false;
        for (std::size_t i = 0; i < head.text.size(); ++i) {
            const char piece = head.text[i];
            const int column = head.column + static_cast<int>(i);
            // Works byte by byte, so a multi-byte character is reported by its first byte as \xNN.
            if (kPieces.find(piece) == std::string_view::npos)
                Fail(p_source, lineNo, column,
                     "unknown piece '" + Escaped(std::string_view(&piece, 1)) + "' (see the legend)");
            // The order of the tests matters: the counter goes up only for a piece that will be
            // placed.
            if (piece != '.' && piece != 'F' && ++pieces > kMaxPieces)
                Fail(p_source, lineNo, column, "the layout has more than " + std::to_string(kMaxPieces) + " pieces");
            finish = finish || piece == 'F';
            other = other || (piece != 'F' && piece != '.');
            row.cells.push_back({piece, column});
        }
        // Dots do not count as other pieces, so "..F.." is a finish row just as "FFFFF" is.
        if (finish && other) Fail(p_source, lineNo, head.column, "the finish row holds nothing but F");
        for (std::size_t t = 1; t < tokens.size(); ++t) {
            const Token& note = tokens[t];
            int coins = 0;
            // An empty number, as in "coins=", fails in ParseCount and gives the same message. If
            // the note is repeated the last one stands.
            if (note.text.rfind("coins=", 0) != 0 || !ParseCount(note.text.substr(6), coins))
                Fail(p_source, lineNo, note.column, "unknown note \"" + Escaped(note.text) + "\" (only coins=N)");
            // The 6 is the length of "coins=", so the column points at the number itself.
            if (coins > kMaxCoins) Fail(p_source, lineNo, note.column + 6, "coins=N takes at most 10000");
            row.coins = coins;
        }
        if (width < 0) {
            width = static_cast<int>(row.cells.size());
            widthLine = lineNo;
        } else if (static_cast<int>(row.cells.size()) != width) {
            Fail(p_source, lineNo, head.column,
                 "this row has " + std::to_string(row.cells.size()) + " lanes, the one on line " +
                     std::to_string(widthLine) + " has " + std::to_string(width));
        }
        // Must come before the push_back: the size at this moment is the index the finish row is
        // about to get.
        if (finish) layout.finishRow = static_cast<int>(layout.rows.size());
        layout.rows.push_back(std::move(row));
    }
    if (layout.finishRow < 0) Fail(p_source, lineNo + 1, 1, "the layout has no finish row (F)");
    const float finishZ = layout.RowZ(static_cast<std::size_t>(layout.finishRow));
    // A negative start can put the finish before 0: start -10 and spacing 1.5 with the finish at
    // index 3 gives z = -5.5, which is refused.
    if (!(finishZ >= 0.0f && finishZ <= kMaxFinishZ))
        Fail(p_source, layout.rows[static_cast<std::size_t>(layout.finishRow)].line, 1,
             "the finish is at z = " + std::to_string(finishZ) + "; it must be from 0 to 10000");
    return layout;
}

namespace {

// Lays the rows out inside the scene being built; runs before anything of it becomes active.
class Layer {
public:
    // Keeps references to both arguments, so they must outlive it. Meant for one Run: the name
    // counters and the tutorial rows carry over between calls.
    Layer(engine::World& p_world, const LevelLayout& p_layout) : m_world(p_world), m_layout(p_layout) {}

    // Finds the LevelLoader, derives the lane grid from it, places the cells row by row, then lays
    // the platforms and moves the ending area. Throws on the first fault and undoes nothing;
    // LayOutLevel clears the scene.
    void Run(const std::string& p_levelPath) {
        LevelLoader* loader = nullptr;
        GameSettings* settings = nullptr;
        // A std::function because the lambda calls itself by name. The walk goes depth first in
        // root order, and the first component found of each type wins.
        std::function<void(engine::SceneObject&)> visit = [&](engine::SceneObject& o) {
            if (!loader) loader = o.GetComponent<LevelLoader>();
            if (!settings) settings = o.GetComponent<GameSettings>();
            for (engine::Transform* child : o.transform().children()) visit(child->sceneObject());
        };
        for (engine::SceneObject* root : m_world.activeScene()->roots()) visit(*root);
        const std::string& frame = m_layout.frame;
        if (!loader) throw LayoutError(m_layout.source + ": the frame " + frame + " holds no LevelLoader");
        m_loader = loader;
        const int lanes = ComponentFields::Read(*loader, "_laneDivisions").get<int>();
        const float laneSize = static_cast<float>(ComponentFields::Read(*loader, "_laneSize").get<int>());
        // Guards the division below and keeps lanes from falling on one another.
        if (lanes < 1 || !(laneSize > 0.0f))
            throw LayoutError(frame + ": LevelLoader: _laneDivisions and _laneSize must be above 0");
        m_laneWidth = laneSize / static_cast<float>(lanes);
        // Centres the lanes on x = 0. Five lanes over a size of 10 are 2 wide, so their centres
        // run from -4 to 4; m_left and m_right are the centres of the outer lanes, not the edges
        // of the runway.
        m_left = -m_laneWidth * static_cast<float>(lanes - 1) * 0.5f;  // lane i at left + i x width
        m_right = -m_left;
        m_container = ComponentFields::ReadRef<engine::Transform>(*loader, "_levelContainer");
        engine::Transform* ending = ComponentFields::ReadRef<engine::Transform>(*loader, "_endingArea");
        if (!m_container) throw LayoutError(frame + ": LevelLoader: _levelContainer is not set");
        if (!ending) throw LayoutError(frame + ": LevelLoader: _endingArea is not set");
        // GameSettings is optional: without it m_palette stays null, and Place complains only if a
        // digit piece is used.
        if (settings) m_palette = ComponentFields::Read(*settings, "HairColors");

        for (std::size_t r = 0; r < m_layout.rows.size(); ++r) {
            const LayoutRow& row = m_layout.rows[r];
            // Gap rows have no cells and skip this test.
            if (!row.cells.empty() && static_cast<int>(row.cells.size()) != lanes)
                Fail(m_layout.source, row.line, row.cells.front().column,
                     "this row has " + std::to_string(row.cells.size()) + " lanes, the runway has " +
                         std::to_string(lanes) + " (LevelLoader _laneDivisions)");
            for (std::size_t lane = 0; lane < row.cells.size(); ++lane)
                Place(row, row.cells[lane],
                      (static_cast<float>(lane) - static_cast<float>(lanes - 1) * 0.5f) * m_laneWidth,
                      m_layout.RowZ(r));
        }
        const float finishZ = m_layout.RowZ(static_cast<std::size_t>(m_layout.finishRow));
        if (engine::SceneObject* platform = Template("_platformTemplate", 0, 1))
            for (float z = 0.0f; z - 5.0f < finishZ; z += 10.0f) Spawn(*platform, 0.0f, z);
        ending->SetPosition({0.0f, ending->position().y, finishZ});
        ComponentFields::Write(*loader, "_importText", p_levelPath);
    }

private:
    engine::SceneObject* Template(const char* p_field, int p_line, int p_column, int p_index = -1) {
        engine::SceneObject* found = nullptr;
        if (p_index < 0) {
            found = ComponentFields::ReadRef<engine::SceneObject>(*m_loader, p_field);
        } else {
            const auto list = ComponentFields::ReadRefs<engine::SceneObject>(*m_loader, p_field);
            // An index past the end leaves found null and so ends in the same message as an unset
            // reference.
            if (p_index < static_cast<int>(list.size())) found = list[static_cast<std::size_t>(p_index)];
        }
        if (!found && p_line > 0) {
            std::string field = p_field;
            if (p_index >= 0) field += "[" + std::to_string(p_index) + "]";
            Fail(m_layout.source, p_line, p_column, "the frame's LevelLoader has no template in " + field);
        }
        return found;
    }

    // Copies the template under the level container and sets x and z, keeping the y the copy came
    // with. Names are numbered per template name, "Saw 1", "Saw 2" and so on, so digit and '*'
    // pickups share one count.
    engine::SceneObject& Spawn(const engine::SceneObject& p_template, float p_x, float p_z) {
        engine::SceneObject& copy = m_world.Instantiate(p_template, m_container.get());
        copy.SetName(p_template.name() + " " + std::to_string(++m_counts[p_template.name()]));
        const engine::Vector3 at = copy.transform().position();
        copy.transform().SetPosition({p_x, at.y, p_z});
        return copy;
    }

    template <class T>
    T& Component(engine::SceneObject& p_object, const LayoutRow& p_row, const LayoutCell& p_cell, const char* p_type) {
        // Searches the children too, so the component may sit below the template's top object.
        T* found = p_object.GetComponentInChildren<T>(true);
        if (!found)
            Fail(m_layout.source, p_row.line, p_cell.column,
                 "the template \"" + p_object.name() + "\" has no " + p_type);
        return *found;
    }

    void Set(engine::Component& p_component, const char* p_field, const json& p_value, const LayoutRow& p_row,
             const LayoutCell& p_cell) {
        try {
            // A refused value arrives as a LoadError that knows nothing of the layout; it is
            // turned into a LayoutError that points at the piece.
            ComponentFields::Write(p_component, p_field, p_value);
        } catch (const engine::LoadError& e) {
            Fail(m_layout.source, p_row.line, p_cell.column, e.what());
        }
    }

    // A walk point given as an offset along x.
    static json Point(float p_dx) { return {{"Position", {p_dx, 0.0f, 0.0f}}}; }

    // Expects a piece the parser has let through. Pieces with a case return from it; the digits
    // fall out of the switch to the palette code at the end.
    void Place(const LayoutRow& p_row, const LayoutCell& p_cell, float p_x, float p_z) {
        const int line = p_row.line, column = p_cell.column;
        switch (p_cell.piece) {
            case '.':
            case 'F': return;
            case '*': Spawn(*Template("_hairTemplate", line, column), p_x, p_z); return;
            case 'A':
            case 'B':
            case 'C': Spawn(*Template("_hatTemplates", line, column, p_cell.piece - 'A'), p_x, p_z); return;
            case 's': Spawn(*Template("_sawTemplate", line, column), p_x, p_z); return;
            case 'd': Spawn(*Template("_dualSaw", line, column), p_x, p_z); return;
            case 'x': Spawn(*Template("_scissors", line, column), p_x, p_z); return;
            case 'w': Spawn(*Template("_wallTemplate", line, column), p_x, p_z); return;
            case '!': Spawn(*Template("_affirmationTemplate", line, column), p_x, p_z); return;
            case 'T': {
                // The volume spans the runway, so it stands at x = 0 and once per row: "TTTTT"
                // makes one. The line number identifies the row, since a line yields at most one
                // row with cells.
                if (m_tutorialRows.insert(line).second)
                    Spawn(*Template("_whipTutorialTemplate", line, column), 0.0f, p_z);
                return;
            }
            case 'r': {
                engine::SceneObject& razor = Spawn(*Template("_razorTemplate", line, column), p_x, p_z);
                auto& sweep = Component<RazorObstacle>(razor, p_row, p_cell, "RazorObstacle");
                // Subtracting p_x makes the ends relative to the razor, so it sweeps the same span
                // from whichever lane it stands in. With outer lanes at -4 and 4, a razor at x = 2
                // gets -6 and 2.
                Set(sweep, "MinPos", {m_left - p_x, 0.0f, 0.0f}, p_row, p_cell);
                Set(sweep, "MaxPos", {m_right - p_x, 0.0f, 0.0f}, p_row, p_cell);
                return;
            }
            case 'e':
            case 'E': {
                engine::SceneObject& enemy = Spawn(*Template("_enemyTemplate", line, column), p_x, p_z);
                auto& control = Component<EnemyControl>(enemy, p_row, p_cell, "EnemyControl");
                // Just under half a lane each way: in a lane 2 wide the enemy goes 0.9 to either
                // side and stays within it.
                const float beat = m_laneWidth * 0.45f;
                const json walk = p_cell.piece == 'e'
                                      ? json::array({Point(0.0f), Point(-beat), Point(beat)})
                                      : json::array({Point(0.0f), Point(m_left - p_x), Point(m_right - p_x)});
                Set(control, "walkPositions", walk, p_row, p_cell);
                // Tests whether the note was given, not its value: "coins=0" is written, while a
                // row without the note keeps the template's count.
                if (p_row.coins) Set(control, "CoinsCount", *p_row.coins, p_row, p_cell);
                return;
            }
            default: break;
        }
        // A palette colour, 1-based.
        const int colour = p_cell.piece - '1';
        // Tested before anything is spawned. '3' becomes index 2 and needs at least three colours;
        // a palette that is missing or no array counts as having none.
        if (!m_palette.is_array() || colour >= static_cast<int>(m_palette.size()))
            Fail(m_layout.source, line, column,
                 std::string("palette colour ") + p_cell.piece + ", the frame's GameSettings has " +
                     std::to_string(m_palette.is_array() ? m_palette.size() : 0) + " (HairColors)");
        engine::SceneObject& pickup = Spawn(*Template("_hairTemplate", line, column), p_x, p_z);
        auto& hair = Component<HairCollectible>(pickup, p_row, p_cell, "HairCollectible");
        // Both fields are needed for a fixed colour. The '*' case leaves them as the template has
        // them.
        Set(hair, "m_randomizeHairColor", false, p_row, p_cell);
        Set(hair, "m_hairColor", m_palette[static_cast<std::size_t>(colour)], p_row, p_cell);
    }

    engine::World& m_world;
    const LevelLayout& m_layout;
    LevelLoader* m_loader = nullptr;
    engine::Ref<engine::Transform> m_container;
    json m_palette;
    float m_laneWidth = 1.0f, m_left = 0.0f, m_right = 0.0f;
    // Copies made so far by template name; a new name starts from 0, so its first copy is number
    // 1.
    std::map<std::string, int> m_counts;
    // Layout lines that already have their tutorial volume.
    std::set<int> m_tutorialRows;
};

}  // namespace

// Works in a world of its own that ends with the call. The builder fills scene on success or error
// on failure, and the caller gets one or the other.
json LayOutLevel(const LevelLayout& p_layout, const std::filesystem::path& p_contentDir,
                 const std::string& p_levelPath) {
    UseContentFolder(p_contentDir);
    engine::World world;
    json scene;
    std::string error;
    // Inside a scene builder nothing of the scene has become active yet: the file is written as
    // laid out, before any component starts (walks, sweeps and colour draws would move things).
    world.RegisterScene(kLevelSceneName, [&](engine::World& w) {
        // Exceptions stop here and travel on as text, so none unwinds through the world while it
        // is loading a scene. The text already holds the place of the fault, and it is thrown
        // again once the load has returned.
        try {
            engine::SceneFile::Load(w, p_contentDir / p_layout.frame);
            Layer(w, p_layout).Run(p_levelPath);
            scene = engine::SceneFile::ToJson(*w.activeScene());
        } catch (const std::exception& e) {
            error = e.what();
        }
        // Empties the scene after it has been turned into JSON, or after a failure halfway, so
        // that no laid-out object is left to start when the builder returns.
        const std::vector<engine::SceneObject*> roots = w.activeScene()->roots();
        // A separate list, as destroying roots changes the scene's own. Holding Refs lets the loop
        // skip a root that went away with an earlier one.
        std::vector<engine::Ref<engine::SceneObject>> refs(roots.begin(), roots.end());
        for (auto& r : refs)
            if (r) w.DestroyImmediate(*r);
    });
    world.LoadSceneNow(kLevelSceneName);
    if (!error.empty()) throw LayoutError(error);
    return scene;
}

void WriteLevelScene(const std::filesystem::path& p_contentDir, const std::filesystem::path& p_layoutFile,
                     const std::filesystem::path& p_sceneFile) {
    std::string text;
    if (const auto problem = engine::json_limits::ReadFile(p_layoutFile, kMaxTextBytes, text))
        throw LayoutError(p_layoutFile.string() + ": " + problem->text);
    // Compares the two paths as text. With content folder "content", "content/levels/a.txt"
    // becomes "levels/a.txt", with forward slashes on any platform.
    std::string levelPath =
        p_layoutFile.lexically_normal().lexically_relative(p_contentDir.lexically_normal()).generic_string();
    // The relative path is empty when one path is absolute and the other is not, and starts with
    // ".." when the layout lies outside the folder; both fall back to the bare file name.
    if (levelPath.empty() || levelPath.rfind("..", 0) == 0) levelPath = p_layoutFile.filename().generic_string();
    const LevelLayout layout = ParseLevelLayout(text, p_layoutFile.string());
    const json scene = LayOutLevel(layout, p_contentDir, levelPath);
    const std::string bytes = scene.dump(2) + '\n';
    // Measured on the final text, indentation and closing newline included, and before the target
    // is touched.
    if (bytes.size() > engine::json_limits::kMaxContentBytes)
        throw LayoutError(p_layoutFile.string() + ": the level's scene would be " + std::to_string(bytes.size()) +
                          " bytes, more than the " + std::to_string(engine::json_limits::kMaxContentBytes) +
                          " the game reads");
    // Written beside and renamed over, so a failed write leaves the old scene whole (and two
    // builds writing at once each rename a whole file).
    std::string error;
    if (!engine::WriteFileAtomically(p_sceneFile, bytes, error, {.makeFolder = false, .sync = false}))
        throw LayoutError(p_sceneFile.string() + ": cannot be written: " + error);
}

}  // namespace app
