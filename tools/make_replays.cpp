// Records the level's replays again: for each end scene K (0 to 6) a frame-exact one,
// replays/end_scene_K.json, and a human-timed one, replays/end_scene_K_human.json.
//
//   hairwhip_make_replays [REPLAYS_DIR]     (default: the content folder's replays/)
//   cmake --build build --target replays    the same, into content/replays
//
// Each comes from a headless play of the autoplay bot aiming at a scene: the aim K first, then the
// scenes around it, each with its first touch a little later (which moves the razors and the
// walking enemies about), until a play ends in K. The frame-exact replay is that play's input,
// checked to replay to K. The human-timed one is the same play with every touch moved by up to
// 50 ms, kept only when it holds a person's limits (presses of 80 ms, lifts of 100 ms) and it and
// kJitterChecks more jittered copies of it all reach K. Exit 1 when a scene cannot be recorded.
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/game_level.h"
#include "app/headless_runner.h"
#include "app/human_timing.h"
#include "app/input_recorder.h"
#include "app/input_script.h"
#include "engine/services/log.h"

namespace {

namespace fs = std::filesystem;

constexpr int kJitterChecks = 8;
constexpr std::size_t kCandidates = 24;  // bot plays tried per scene
constexpr std::uint64_t kHumanSeed = 1;

fs::path g_scratch;
bool g_verbose = std::getenv("MAKE_REPLAYS_VERBOSE") != nullptr;

app::Options Headless() {
    app::Options o;
    o.headless = true;
    o.maxSeconds = 150;
    o.dataDir = g_scratch / "data";
    fs::remove_all(*o.dataDir);  // every play from the same empty store
    return o;
}

bool Write(const fs::path& p_file, const app::InputScript& p_script) {
    std::ofstream out(p_file, std::ios::binary | std::ios::trunc);
    out << app::InputScriptJson(p_script);
    return static_cast<bool>(out.flush());
}

// The end scene a script replays to; -1 when the play has none.
int Replay(const app::InputScript& p_script) {
    const fs::path file = g_scratch / "candidate.json";
    if (!Write(file, p_script)) return -1;
    app::Options o = Headless();
    o.input = file;
    return app::RunHeadless(o).endScene;
}

// A recorded play as a replay: no frame times (it replays at the fixed rate), no closing quit
// (the replay ends at the result screen), times to a tenth of a millisecond.
app::InputScript AsReplay(app::InputScript p_recorded) {
    p_recorded.frameTimes.clear();
    std::vector<app::InputEvent> kept;
    for (app::InputEvent& e : p_recorded.events) {
        if (e.kind == app::InputEvent::Kind::Quit) continue;
        e.time = static_cast<double>(std::llround(e.time * 1e4)) / 1e4;
        kept.push_back(e);
    }
    p_recorded.events = std::move(kept);
    return p_recorded;
}

// How many jittered copies of a human-timed replay reach the scene (each must keep a person's
// limits); -1 when the replay itself does not.
int Robustness(const app::InputScript& p_human, int p_scene) {
    if (!app::PersonsLimitsBreach(p_human).empty() || Replay(p_human) != p_scene) return -1;
    int held = 0;
    for (int i = 0; i < kJitterChecks; ++i) {
        const app::InputScript again = app::WithPersonsJitter(p_human, 1000 + static_cast<std::uint64_t>(i));
        if (app::PersonsLimitsBreach(again).empty() && Replay(again) == p_scene) ++held;
    }
    return held;
}

// The plainest play: a press, one swipe into a lane (-1 left, 0 stay, 1 right), held to the end.
app::InputScript HoldInLane(int p_lane) {
    app::InputScript s;
    using Kind = app::InputEvent::Kind;
    s.events.push_back({0.0, Kind::Press, 0, {}, "StartButton"});
    s.events.push_back({0.5, Kind::Down, 0, {540, 700}, {}});
    for (int i = 0; p_lane != 0 && i < 15; ++i)
        s.events.push_back({0.7 + i / 60.0, Kind::Drag, 0, {14.0f * static_cast<float>(p_lane), 0}, {}});
    s.events.push_back({100.0, Kind::Up, 0, {}, {}});
    return AsReplay(s);
}

struct Candidate {
    app::InputScript play;
    std::string how;
};

class Search {
public:
    explicit Search(int p_scene) : m_scene(p_scene) {}

    // Tries a play: keeps it when its human-timed replay holds under more jitters than the best
    // so far. True once one holds under all of them.
    bool Try(const app::InputScript& p_play, const std::string& p_how) {
        if (Replay(p_play) != m_scene) return false;
        const app::InputScript human = AsReplay(app::WithPersonsJitter(p_play, kHumanSeed));
        const int held = Robustness(human, m_scene);
        if (g_verbose)
            std::fprintf(stderr, "scene %d, %s: %d of %d jitters\n", m_scene, p_how.c_str(), held, kJitterChecks);
        if (held > bestHeld) {
            best = Candidate{p_play, p_how};
            bestHuman = human;
            bestHeld = held;
        }
        return held == kJitterChecks;
    }

    std::optional<Candidate> best;
    app::InputScript bestHuman;
    int bestHeld = -1;  // the human-timed replay itself must reach the scene

private:
    int m_scene;
};

bool Record(int p_scene, const fs::path& p_dir) {
    // The plainest plays first: holding still in a lane; then the bot aiming at the scene and at
    // those around it, its first touch later and later, stopping or not once at the aim.
    Search search(p_scene);
    bool done = false;
    for (int lane : {-1, 0, 1})
        done = done || search.Try(HoldInLane(lane), "holding still in lane " + std::to_string(lane + 1) + " of 3");
    std::vector<int> aims{p_scene};
    for (int d = 1; d <= 6; ++d)
        for (int aim : {p_scene + d, p_scene - d})
            if (aim >= 0 && aim <= 6) aims.push_back(aim);
    std::size_t tried = 0;
    for (std::size_t a = 0; a < aims.size() && !done && tried < kCandidates; ++a)
        for (int step = 0; step < 24 && !done && tried < kCandidates; ++step) {
            app::Options o = Headless();
            o.autoplay = true;
            o.aimScene = aims[a];
            o.botFirstTouch = 0.25 + 0.3 * (step / 2);
            o.botEnoughAtAim = step % 2 == 1;
            o.record = g_scratch / "play.json";
            if (app::RunHeadless(o).endScene != p_scene) continue;
            char how[96];
            std::snprintf(how, sizeof how, "the bot aiming at %d%s, first touch at %.2f s", aims[a],
                          o.botEnoughAtAim ? " (enough once there)" : "", o.botFirstTouch);
            ++tried;
            done = search.Try(AsReplay(app::LoadInputScript(*o.record)), how);
        }
    const std::optional<Candidate>& best = search.best;
    const app::InputScript& bestHuman = search.bestHuman;
    const int bestHeld = search.bestHeld;
    if (!best) {
        std::fprintf(stderr, "make_replays: no play of the level reaches end scene %d with a person's timing\n",
                     p_scene);
        return false;
    }
    const fs::path exact = p_dir / ("end_scene_" + std::to_string(p_scene) + ".json");
    const fs::path timed = p_dir / ("end_scene_" + std::to_string(p_scene) + "_human.json");
    if (!Write(exact, best->play) || !Write(timed, bestHuman)) {
        std::fprintf(stderr, "make_replays: cannot write into %s\n", p_dir.c_str());
        return false;
    }
    std::printf("end scene %d: %s; the human-timed replay reaches it under %d of %d further jitters\n", p_scene,
                best->how.c_str(), bestHeld, kJitterChecks);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : app::DefaultContentDir() / "replays";
    g_scratch = fs::temp_directory_path() / ("hairwhip-make-replays-" + std::to_string(::getpid()));
    fs::create_directories(g_scratch);
    fs::create_directories(dir);
    engine::LogCapture quiet;  // the plays' own notices are not the tool's output
    bool ok = true;
    const char* only = std::getenv("MAKE_REPLAYS_SCENE");  // one scene, while tuning the level
    for (int scene = 0; scene <= 6; ++scene)
        if (!only || std::atoi(only) == scene) ok = Record(scene, dir) && ok;
    fs::remove_all(g_scratch);
    return ok ? 0 : 1;
}
