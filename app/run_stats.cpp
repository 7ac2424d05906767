/*
 * Keeps a record of each run of the level: whips, cuts, pickups, kills, broken walls, coins and
 * the outcome. Events that belong to classes are subscribed once, in the constructor; those of one
 * level's player are renewed by BeginRun, which starts a new record. The handlers add to the
 * current record or leave marks such as m_win, and Refresh works out the rest from those marks and
 * the level's state. When Current() gives no record, counts are dropped.
 */
#include "app/run_stats.h"

#include "engine/timeline/playable_director.h"
#include "level/ending_area_trigger.h"

namespace app {
namespace {

int PlayedEndScene(const GameLevel& p_level) {
    if (!p_level.endScene || !p_level.endScene->director()) return -1;
    const auto& held = p_level.endScene->director()->playableAsset();
    // Finds the place in endScenes of the asset the director holds; the test on held keeps an
    // empty list entry from matching a director with none.
    for (std::size_t i = 0; i < p_level.endScenes.size(); ++i)
        if (held && p_level.endScenes[i] == held) return static_cast<int>(i);
    return -1;
}

}  // namespace

RunStats::RunStats() {
    m_events.Subscribe<&RunStats::OnWhipStart>(PlayerWhipControl::OnWhipStart, this);
    m_events.Subscribe<&RunStats::OnWhipEnd>(PlayerWhipControl::OnWhipEnd, this);
    m_events.Subscribe<&RunStats::OnHairLengthUpdate>(PlayerHairControl::OnHairLengthUpdate, this);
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
    m_hair = p_level.hair;
    m_contactsBracketed = false;
    m_bladeContact = false;
    m_whipSwinging = false;
    // The level's player goes with the level, and its callbacks with it.
    m_runEvents.Clear();
    if (PlayerCollecting* collecting = p_level.collecting.get())
        m_runEvents.Subscribe<&RunStats::OnHairCollect>(collecting->OnHairCollect, *collecting, this);
    if (auto* animation = p_level.animation.get())
        m_runEvents.Subscribe<&RunStats::OnWhipHit>(animation->OnWhipHit, *animation, this);
    if (PlayerHairCutCollider* cut = p_level.hairCut.get()) {
        // Subscribed now so that the contact is noted, with the hair's length, before the hair
        // control's own handler runs; Refresh adds the handlers that close it afterwards.
        m_runEvents.Subscribe<&RunStats::OnBladeContact>(cut->OnBuzzSawHit, *cut, this);
        m_runEvents.Subscribe<&RunStats::OnBladeContact>(cut->OnRazorHit, *cut, this);
    }
}

void RunStats::Refresh(const GameLevel& p_level, std::int32_t p_coins) {
    RunRecord* run = Current();
    if (!run) return;
    // A contact still open from before the closing handlers were in place is settled here as a
    // graze.
    CloseBladeContact();
    if (!m_contactsBracketed && p_level.hairCut) {
        // By now the hair control has taken its place on the cut trigger: these come after it.
        m_contactsBracketed = true;
        m_runEvents.Subscribe<&RunStats::OnBladeContactDone>(p_level.hairCut->OnBuzzSawHit, *p_level.hairCut, this);
        m_runEvents.Subscribe<&RunStats::OnBladeContactDone>(p_level.hairCut->OnRazorHit, *p_level.hairCut, this);
    }
    if (!m_wallsFound && p_level.player) {
        // Found once the level stands, so that walls made by the level's own set-up count too.
        m_wallsFound = true;
        p_level.player->world().ForEachObject([&](engine::SceneObject& o) {
            if (auto* wall = o.GetComponent<BreakableWall>()) m_walls.emplace_back(wall);
        });
    }
    std::int32_t broken = 0;
    // Counted afresh at each call and assigned, so a repeated call adds nothing twice; a wall that
    // is gone counts as broken, like one switched off.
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

void RunStats::OnWhipStart() { m_whipSwinging = true; }
void RunStats::OnWhipHit() {
    // A swing counts once, as whips on its first hit or as whipsCancelled if OnWhipEnd comes with
    // no hit; clearing the flag shuts out later hits and the end that follows.
    if (!m_whipSwinging) return;
    m_whipSwinging = false;
    if (RunRecord* run = Current()) ++run->whips;
}
void RunStats::OnWhipEnd() {
    if (!m_whipSwinging) return;
    m_whipSwinging = false;
    if (RunRecord* run = Current()) ++run->whipsCancelled;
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
void RunStats::OnBladeContact(engine::Vector3) {
    // A second contact settles the one still open as a graze, since m_lengthAtContact holds only
    // one length.
    CloseBladeContact();
    if (!m_hair) return;
    m_bladeContact = true;
    m_lengthAtContact = m_hair->normalizedLength();
}
void RunStats::OnHairLengthUpdate(engine::Vector3) {
    if (!m_bladeContact || !m_hair) return;
    m_bladeContact = false;
    // Length 0.6 at contact and 0.5 now is a cut, an unchanged 0.6 a graze. With the flag already
    // cleared, OnBladeContactDone does not count the same contact again.
    if (RunRecord* run = Current()) ++(m_hair->normalizedLength() < m_lengthAtContact ? run->cuts : run->grazes);
}
void RunStats::OnBladeContactDone(engine::Vector3) { CloseBladeContact(); }
void RunStats::CloseBladeContact() {
    if (!m_bladeContact) return;
    m_bladeContact = false;
    if (RunRecord* run = Current()) ++run->grazes;
}

}  // namespace app
