#pragma once
// RunStats: counts what happens in the runs of one play, for the summary. A run begins each
// time "Game_Scene" is loaded. Struck enemies, hats, the finish and the end of the end scene come
// from the static game events; hair pickups, blade contacts and whip strikes from the level's
// player; broken walls by looking at the level's walls, which only ever go inactive when struck.
//
// Counted as they came out, not as they were tried: a blade contact is a cut when the hair came
// out of it shorter, else a graze (the blade met the hair's trigger at or beyond the tip); a whip
// counts when it reached its strike, and as cancelled when it ended before it. A blade contact is
// bracketed by two handlers of the cut trigger's callbacks, one before the hair control's (made
// when the level is built, before it becomes active) and one after it (made on the run's first
// refresh); the hair control's length update between them is the cut.
#include <optional>
#include <vector>

#include "app/game_level.h"
#include "app/run_summary.h"
#include "engine/scene/connections.h"
#include "engine/scene/ref.h"

namespace app {

class RunStats {
public:
    RunStats();
    ~RunStats();
    RunStats(const RunStats&) = delete;
    RunStats& operator=(const RunStats&) = delete;

    // A new run on a freshly built level; p_coins is the stored total at its start.
    void BeginRun(GameLevel& p_level, std::int32_t p_coins);
    // After every frame: reads what the level shows (hair length, walls, the end scene).
    void Refresh(const GameLevel& p_level, std::int32_t p_coins);

    const std::vector<RunRecord>& runs() const { return m_runs; }
    bool anyRun() const { return !m_runs.empty(); }
    // The end scene of the current run has finished (the result screen follows).
    bool finished() const { return m_win.has_value(); }
    // The player crossed the finish and the end scene has not finished yet.
    bool ending() const { return m_finishCrossed && !m_win; }

private:
    RunRecord* Current() { return m_runs.empty() ? nullptr : &m_runs.back(); }

    void OnWhipStart();
    void OnWhipHit();
    void OnWhipEnd();
    void OnEnemyKill();
    void OnHatPickup(std::int32_t p_hat);
    void OnPlayerEnter();
    void OnEndSceneFinish(bool p_win);
    void OnHairCollect(const HairColor& p_color);
    void OnBladeContact(engine::Vector3 p_point);
    void OnHairLengthUpdate(engine::Vector3 p_point);
    void OnBladeContactDone(engine::Vector3 p_point);
    // Ends a blade contact that changed no length: a graze.
    void CloseBladeContact();

    engine::Connections m_events;     // the static game events, for the whole play
    engine::Connections m_runEvents;  // the current level's player
    std::vector<RunRecord> m_runs;
    std::vector<engine::Ref<BreakableWall>> m_walls;
    bool m_wallsFound = false;
    engine::Ref<PlayerHairControl> m_hair;
    bool m_contactsBracketed = false;  // the after-handlers are on the cut trigger
    bool m_bladeContact = false;       // between a blade contact and its outcome
    float m_lengthAtContact = 0.0f;
    bool m_whipSwinging = false;  // started, neither struck nor ended

    std::int32_t m_coinsAtStart = 0;
    bool m_finishCrossed = false;
    std::optional<bool> m_win;
};

}  // namespace app
