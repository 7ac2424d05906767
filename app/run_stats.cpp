#include "app/run_stats.h"

#include "engine/timeline/playable_director.h"
#include "level/ending_area_trigger.h"

namespace app {
namespace {

int PlayedEndScene(const GameLevel& p_level) {
    if (!p_level.endScene || !p_level.endScene->director()) return -1;
    const auto& held = p_level.endScene->director()->playableAsset();
    for (std::size_t i = 0; i < p_level.endScenes.size(); ++i)
        if (held && p_level.endScenes[i] == held) return static_cast<int>(i);
    return -1;
}

}  // namespace

RunStats::RunStats() {
    m_events.Subscribe<&RunStats::OnWhipStart>(PlayerWhipControl::OnWhipStart, this);
    m_events.Subscribe<&RunStats::OnEnemyKill>(EnemyControl::OnEnemyKill, this);
    m_events.Subscribe<&RunStats::OnHatPickup>(PlayerCollecting::OnHatPickup, this);
    m_events.Subscribe<&RunStats::OnPlayerEnter>(EndingAreaTrigger::OnPlayerEnter, this);
    m_events.Subscribe<&RunStats::OnEndSceneFinish>(EndSceneDirectorController::OnEndSceneFinish, this);
}

RunStats::~RunStats() = default;

void RunStats::BeginRun(GameLevel& p_level, std::int32_t p_coins) {
    m_runs.emplace_back();
    m_walls.clear();
    m_wallsFound = false;
    m_coinsAtStart = p_coins;
    m_finishCrossed = false;
    m_win.reset();
    // The level's player goes with the level, and its callbacks with it.
    m_runEvents.Clear();
    if (PlayerCollecting* collecting = p_level.collecting.get())
        m_runEvents.Subscribe<&RunStats::OnHairCollect>(collecting->OnHairCollect, *collecting, this);
    if (PlayerHairCutCollider* cut = p_level.hairCut.get()) {
        m_runEvents.Subscribe<&RunStats::OnCut>(cut->OnBuzzSawHit, *cut, this);
        m_runEvents.Subscribe<&RunStats::OnCut>(cut->OnRazorHit, *cut, this);
    }
}

void RunStats::Refresh(const GameLevel& p_level, std::int32_t p_coins) {
    RunRecord* run = Current();
    if (!run) return;
    if (!m_wallsFound && p_level.player) {
        // Found once the level stands, so that walls made by the level's own set-up count too.
        m_wallsFound = true;
        p_level.player->world().ForEachObject([&](engine::SceneObject& o) {
            if (auto* wall = o.GetComponent<BreakableWall>()) m_walls.emplace_back(wall);
        });
    }
    std::int32_t broken = 0;
    for (const auto& wall : m_walls)
        if (!wall || !wall->sceneObject().activeSelf()) ++broken;
    run->walls = broken;
    if (p_level.hair) run->hairLength = p_level.hair->normalizedLength();
    run->coinsAdded = p_coins - m_coinsAtStart;
    if (m_win) {
        run->outcome = *m_win ? "victory" : "defeat";
        run->endScene = PlayedEndScene(p_level);
    }
}

void RunStats::OnWhipStart() {
    if (RunRecord* run = Current()) ++run->whips;
}
void RunStats::OnEnemyKill() {
    if (RunRecord* run = Current()) ++run->enemies;
}
void RunStats::OnHatPickup(std::int32_t) {
    if (RunRecord* run = Current()) ++run->hats;
}
void RunStats::OnPlayerEnter() { m_finishCrossed = true; }
void RunStats::OnEndSceneFinish(bool p_win) { m_win = p_win; }
void RunStats::OnHairCollect(const HairColor&) {
    if (RunRecord* run = Current()) ++run->pickups;
}
void RunStats::OnCut(engine::Vector3) {
    if (RunRecord* run = Current()) ++run->cuts;
}

}  // namespace app
