#pragma once
// GhostRace: the session's part in keeping the best run and racing its ghost. It records every
// run from the frame that loads the level (the clock, the generator, the settings, each input
// and frame length), offers a finished run to the BestRunStore, and at each run's start sets
// the best run's ghost going beside it (unless switched off), stepping it with the player's
// frames and pointing the player's render system at its runner.
#include <memory>
#include <optional>

#include "app/best_run_store.h"
#include "app/ghost_mark.h"
#include "app/ghost_run.h"
#include "app/run_recording.h"
#include "app/run_stats.h"
#include "engine/services/settings_store.h"

namespace app {

class GhostRace {
public:
    // p_keepBest false: runs are neither recorded nor offered (a run being watched).
    GhostRace(std::filesystem::path p_bestRunFile, bool p_ghostShown, bool p_keepBest = true);
    ~GhostRace();

    // The inputs of the play, as they reach the player's world.
    void Down(double p_time, int p_pointer, engine::Vector2 p_position);
    void Move(double p_time, int p_pointer, engine::Vector2 p_movement);
    void Up(double p_time, int p_pointer);
    void Press(double p_time, const std::string& p_button);
    // Before the player's world steps p_dt: the ghost follows to where the player's run will be.
    void BeforeStep(engine::World& p_world, float p_dt);
    // After it stepped (and after a button press): a level load asked for begins a run; a run
    // whose end scene finished is offered as the best; the HUD mark compares the hair lengths.
    void AfterStep(engine::World& p_world, const GameLevel& p_level, const RunStats& p_stats,
                   const engine::MemorySettingsStore& p_store);

    // The HUD mark says "REPLAY" instead of racing.
    void SetReplay(bool p_replay) { m_replay = p_replay; }
    // Off: the ghost goes at once and no other starts; on: from the next run.
    void SetGhostShown(engine::World& p_world, bool p_shown);
    bool ghostShown() const { return m_shown; }
    const GhostRun* ghost() const { return m_ghost.get(); }
    const BestRunStore& best() const { return m_best; }
    // The last run that reached its end scene, whether the best or not (what SHARE shares).
    const std::shared_ptr<const RunRecording>& lastRun() const { return m_lastRun; }
    // Seconds into the current run (0 before the first).
    double runSeconds(const engine::World& p_world) const;

private:
    void BeginRun(engine::World& p_world, const engine::MemorySettingsStore& p_store);
    void EndGhost(engine::World& p_world);

    BestRunStore m_best;
    std::shared_ptr<const RunRecording> m_bestShared;  // what the ghost replays
    std::shared_ptr<const RunRecording> m_lastRun;
    bool m_shown;
    bool m_keepBest;
    bool m_replay = false;
    std::optional<RunRecording> m_run;  // the run being recorded
    InputRecorder m_recorder;
    bool m_runJudged = false;
    bool m_loadNoted = false;
    std::unique_ptr<GhostRun> m_ghost;
    GhostMark m_mark;
};

}  // namespace app
