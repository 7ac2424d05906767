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
    PlayerWhipControl::OnWhipStart.Subscribe<&RunStats::OnWhipStart>(this);
    EnemyControl::OnEnemyKill.Subscribe<&RunStats::OnEnemyKill>(this);
    PlayerCollecting::OnHatPickup.Subscribe<&RunStats::OnHatPickup>(this);
    EndingAreaTrigger::OnPlayerEnter.Subscribe<&RunStats::OnPlayerEnter>(this);
    EndSceneDirectorController::OnEndSceneFinish.Subscribe<&RunStats::OnEndSceneFinish>(this);
}

RunStats::~RunStats() {
    PlayerWhipControl::OnWhipStart.Unsubscribe<&RunStats::OnWhipStart>(this);
    EnemyControl::OnEnemyKill.Unsubscribe<&RunStats::OnEnemyKill>(this);
    PlayerCollecting::OnHatPickup.Unsubscribe<&RunStats::OnHatPickup>(this);
    EndingAreaTrigger::OnPlayerEnter.Unsubscribe<&RunStats::OnPlayerEnter>(this);
    EndSceneDirectorController::OnEndSceneFinish.Unsubscribe<&RunStats::OnEndSceneFinish>(this);
}

void RunStats::BeginRun(GameLevel& p_level, std::int32_t p_coins) {
    m_runs.emplace_back();
    m_walls.clear();
    m_wallsFound = false;
    m_coinsAtStart = p_coins;
    m_finishCrossed = false;
    m_win.reset();
    // The level's player goes with the level, and these lists with it: nothing to undo later.
    if (p_level.collecting) p_level.collecting->OnHairCollect.Subscribe<&RunStats::OnHairCollect>(this);
    if (p_level.hairCut) {
        p_level.hairCut->OnBuzzSawHit.Subscribe<&RunStats::OnCut>(this);
        p_level.hairCut->OnRazorHit.Subscribe<&RunStats::OnCut>(this);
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
