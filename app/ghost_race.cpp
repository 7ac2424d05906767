/*
 * Records a run of the level while it is played and races it against the best run kept. AfterStep
 * begins a run when a load of the level scene becomes pending; BeginRun saves the starting state
 * and may build a ghost. The input methods and BeforeStep then fill m_recorder until AfterStep
 * sees the run finished and offers the recording to m_best. BeforeStep has to run ahead of the
 * world's step and AfterStep behind it, so that the frame of the load is the recording's first.
 */
#include "app/ghost_race.h"

#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/services/log.h"
#include "engine/services/random.h"

namespace app {

GhostRace::GhostRace(std::filesystem::path p_bestRunFile, bool p_ghostShown, bool p_keepBest)
    : m_best(p_keepBest ? std::move(p_bestRunFile) : std::filesystem::path()),
      m_shown(p_ghostShown),
      m_keepBest(p_keepBest) {
    // Shared ownership lets a running ghost keep its recording after m_bestShared moves on to a
    // better one.
    if (m_best.best()) m_bestShared = std::make_shared<const RunRecording>(*m_best.best());
}

GhostRace::~GhostRace() = default;

void GhostRace::Down(double p_time, int p_pointer, engine::Vector2 p_position) {
    if (m_run) m_recorder.Down(p_time, p_pointer, p_position);
}
void GhostRace::Move(double p_time, int p_pointer, engine::Vector2 p_movement) {
    if (m_run) m_recorder.Move(p_time, p_pointer, p_movement);
}
void GhostRace::Up(double p_time, int p_pointer) {
    if (m_run) m_recorder.Up(p_time, p_pointer);
}
void GhostRace::Press(double p_time, const std::string& p_button) {
    if (m_run) m_recorder.Press(p_time, p_button);
}

double GhostRace::runSeconds(const engine::World& p_world) const {
    return m_run ? p_world.timeAsDouble() - m_run->clock.time : 0.0;
}

void GhostRace::BeforeStep(engine::World& p_world, float p_dt) {
    if (!m_run || m_runJudged) return;
    m_recorder.Frame(p_dt);
    // The world has not stepped yet, so the coming frame is added: 2.00 s into the run, a 0.02 s
    // frame asks for 2.02 s.
    if (m_ghost) m_ghost->Follow(runSeconds(p_world) + p_dt);
}

void GhostRace::AfterStep(engine::World& p_world, const GameLevel& p_level, const RunStats& p_stats,
                          const engine::MemorySettingsStore& p_store) {
    // Judging comes before the load check, because BeginRun replaces m_run and would discard a run
    // that has just finished.
    if (m_run && !m_runJudged && p_stats.finished() && !p_stats.runs().empty()) {
        // m_run stays engaged after the move below, so this flag is what stops a second judging.
        m_runJudged = true;
        const RunRecord& record = p_stats.runs().back();
        m_run->result = {record.endScene, record.coinsAdded, runSeconds(p_world)};
        m_recorder.Screen(engine::Screen::width(), engine::Screen::height());  // watched at the shape it was played on
        m_run->input = m_recorder.script();
        m_lastRun = std::make_shared<const RunRecording>(std::move(*m_run));
        if (m_best.Offer(*m_lastRun)) m_bestShared = m_lastRun;
    }
    const bool loadAsked = p_world.pendingSceneLoad() == kLevelSceneName;
    // Only the change to pending begins a run; the same load seen again would restart the
    // recording.
    if (loadAsked && !m_loadNoted && m_keepBest) BeginRun(p_world, p_store);
    m_loadNoted = loadAsked;
    if (m_replay)
        m_mark.ShowText(p_world, "REPLAY", {1.0f, 1.0f, 1.0f, 1.0f});
    else if (m_ghost && m_ghost->hasRunner() && p_level.hair && !m_runJudged)
        m_mark.Show(p_world, p_level.hair->normalizedLength(), m_ghost->hairLength());
    else
        m_mark.Hide();
}

void GhostRace::BeginRun(engine::World& p_world, const engine::MemorySettingsStore& p_store) {
    // Read before the level's load, which comes first in the next frame.
    m_run.emplace();
    m_run->level = ContentHash();
    m_run->clock = p_world.clock();
    m_run->random = engine::Random::GetState();
    m_run->settings = p_store.values();
    m_recorder = InputRecorder();
    m_runJudged = false;
    EndGhost(p_world);
    if (!m_shown || !m_bestShared) return;
    m_ghost = std::make_unique<GhostRun>(m_bestShared);
    p_world.GetSystem<engine::RenderSystem>().SetOverlay(&m_ghost->overlay());
}

void GhostRace::EndGhost(engine::World& p_world) {
    m_mark.Hide();
    if (!m_ghost) return;
    // Cleared first, as the render system points at an overlay inside the ghost that is destroyed
    // next.
    p_world.GetSystem<engine::RenderSystem>().SetOverlay(nullptr);
    m_ghost.reset();
}

void GhostRace::SetGhostShown(engine::World& p_world, bool p_shown) {
    m_shown = p_shown;
    if (!p_shown) EndGhost(p_world);
}

}  // namespace app
