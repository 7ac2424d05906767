#pragma once
// GhostRun: the best run played again beside the player's, as a second, silent simulation of
// the level: a world of its own in a SimulationContext of its own (its random sequence, settings
// in memory, no SDK, a silent device, no trace, no log), set to the recorded clock and random
// state and driven by the recorded input, the way a replay drives a play. It is stepped with the
// player's frames, once per frame at most, while its run is behind the player's run; nothing it
// does reaches the player's world. The player's frame draws its runner (see RenderOverlay).
#include <array>
#include <memory>
#include <vector>

#include "app/game_level.h"
#include "app/input_recorder.h"
#include "app/run_recording.h"
#include "engine/render/render_overlay.h"
#include "engine/scene/simulation_context.h"
#include "engine/scene/world.h"

namespace app {

class GhostRun {
public:
    // Builds the ghost's world with the level, ready to load it at its first step.
    explicit GhostRun(std::shared_ptr<const RunRecording> p_run);
    ~GhostRun();
    GhostRun(const GhostRun&) = delete;
    GhostRun& operator=(const GhostRun&) = delete;

    // One frame of the player's run, p_playerSeconds into it: one step of the ghost when its run
    // is that far behind. False when it did not step.
    bool Follow(double p_playerSeconds);
    // Every recorded frame is played: the ghost stands at its end.
    bool over() const { return m_nextFrame >= m_run->input.frameTimes.size(); }
    // Game time since its run began.
    double seconds() const;
    std::size_t steps() const { return m_nextFrame; }

    bool hasRunner() const { return static_cast<bool>(m_level.player); }
    engine::Vector3 runnerPosition() const;
    // The hair's length, 0 to 1, as the HUD meter shows it.
    float hairLength() const;
    // The runner's visible parts, for the player's renderer; refreshed by each step.
    const engine::RenderOverlay& overlay() const { return m_overlay; }
    const GameLevel& level() const { return m_level; }
    engine::World& world() { return *m_world; }

private:
    void Feed(float p_dt);
    void CollectRunner();

    std::shared_ptr<const RunRecording> m_run;
    engine::SimulationContext m_context;
    std::unique_ptr<engine::World> m_world;
    GameLevel m_level;
    bool m_levelBuilt = false;
    std::size_t m_nextEvent = 0;
    std::size_t m_nextFrame = 0;
    std::array<engine::Vector2, InputRecorder::kPointers> m_fingers{};
    std::array<bool, InputRecorder::kPointers> m_down{};
    engine::RenderOverlay m_overlay;
};

}  // namespace app
