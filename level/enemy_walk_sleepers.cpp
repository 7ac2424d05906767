/*
 * Takes enemies out of the routine pass while the main camera's z is outside their reach, and
 * makes up their walk later from one shared record of frame steps. Sleep files an enemy under the
 * z that must wake it, and OnRoutines compares the camera with the back of each list. Every way of
 * waking ends in Rouse, which replays through CatchUp and makes the parked routine due. OnRoutines
 * wakes before it records, so an enemy woken there takes this frame's step in the pass, not from
 * the record.
 */
#include "level/enemy_walk_sleepers.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "level/enemy_control.h"

EnemyWalkSleepers::EnemyWalkSleepers() { m_steps.reserve(kRecordedSteps); }

void EnemyWalkSleepers::OnRoutines(engine::World& p_world) {
    if (sleeperCount() > 0) {
        engine::Camera* eye = engine::Camera::main(p_world);
        // The wake z values were measured from m_camera and say nothing about another camera or
        // one that is switched off.
        if (!eye || eye != m_camera.get() || !eye->isActiveAndEnabled()) {
            WakeAll();
        } else {
            const float eyeZ = eye->transform().position().z;
            // With wake z 80 and 50 ahead, 50 is at the back: a camera at 50 wakes that enemy, and
            // the loop stops at 80. The negated compare also wakes on a NaN z.
            while (!m_ahead.empty() && !(eyeZ < m_ahead.back().wakeZ)) {
                EnemyControl* enemy = m_ahead.back().enemy.get();
                m_ahead.pop_back();
                if (enemy) Rouse(*enemy);
            }
            while (!m_behind.empty() && !(eyeZ > m_behind.back().wakeZ)) {
                EnemyControl* enemy = m_behind.back().enemy.get();
                m_behind.pop_back();
                if (enemy) Rouse(*enemy);
            }
        }
    }
    if (m_steps.size() == kRecordedSteps) {
        for (const std::vector<Sleeper>* list : {&m_ahead, &m_behind})
            for (const Sleeper& s : *list)
                if (EnemyControl* enemy = s.enemy.get()) CatchUp(*enemy);
        // Cleared only after the catch-up has used the steps. That left each index at 4096, which
        // would skip the start of the new record, hence the reset to 0 below.
        m_steps.clear();
        for (const std::vector<Sleeper>* list : {&m_ahead, &m_behind})
            for (const Sleeper& s : *list)
                if (EnemyControl* enemy = s.enemy.get()) enemy->m_sleepFrom = 0;
    }
    m_steps.push_back(p_world.deltaTime());
    m_recordedFrame = p_world.frameCount();
}

void EnemyWalkSleepers::SetSleepAllowed(bool p_allowed) {
    m_sleepAllowed = p_allowed;
    if (!p_allowed) WakeAll();
}

bool EnemyWalkSleepers::Sleep(EnemyControl& p_enemy, const engine::Camera& p_viewer, float p_lowZ, float p_highZ) {
    if (!m_sleepAllowed || engine::Camera::main(p_enemy.world()) != &p_viewer) return false;
    if (m_camera.get() != &p_viewer) {
        // Those measured from another camera wake at the next look anyway.
        WakeAll();
        m_camera = const_cast<engine::Camera*>(&p_viewer);
    }
    const float eyeZ = p_viewer.transform().position().z;
    // A camera at 10 with a reach of 50 to 70 files the enemy ahead with wake z 50. One already
    // inside the reach goes behind with 70 and wakes at the next look.
    const bool ahead = eyeZ < p_lowZ;
    std::vector<Sleeper>& list = ahead ? m_ahead : m_behind;
    const Sleeper sleeper{ahead ? p_lowZ : p_highZ, engine::Ref<EnemyControl>(&p_enemy)};
    // Next to wake at the back: the lowest wake z ahead, the highest behind.
    const auto at = ahead ? std::upper_bound(list.begin(), list.end(), sleeper,
                                             [](const Sleeper& a, const Sleeper& b) { return a.wakeZ > b.wakeZ; })
                          : std::upper_bound(list.begin(), list.end(), sleeper,
                                             [](const Sleeper& a, const Sleeper& b) { return a.wakeZ < b.wakeZ; });
    list.insert(at, sleeper);
    p_enemy.m_asleep = true;
    p_enemy.m_sleepFrom = m_steps.size();
    return true;
}

void EnemyWalkSleepers::CatchUp(EnemyControl& p_enemy) {
    for (std::size_t i = p_enemy.m_sleepFrom; i < m_steps.size(); ++i) {
        if (!p_enemy.StepWalk(m_steps[i], true)) {
            p_enemy.m_walkOver = true;
            break;
        }
    }
    // Set after an early end too, so the steps left over are not replayed later.
    p_enemy.m_sleepFrom = m_steps.size();
}

void EnemyWalkSleepers::Wake(EnemyControl& p_enemy) {
    if (!p_enemy.m_asleep) return;
    Remove(m_ahead, p_enemy);
    Remove(m_behind, p_enemy);
    Rouse(p_enemy);
}

void EnemyWalkSleepers::Rouse(EnemyControl& p_enemy) {
    p_enemy.m_asleep = false;
    CatchUp(p_enemy);
    // Due in this frame's pass, unless the record already holds this frame's step.
    const std::int64_t frame = p_enemy.world().frameCount();
    if (p_enemy.m_parked) p_enemy.m_parked->wakeFrame = m_recordedFrame == frame ? frame + 1 : frame;
}

void EnemyWalkSleepers::WakeAll() {
    for (std::vector<Sleeper>* list : {&m_ahead, &m_behind}) {
        while (!list->empty()) {
            EnemyControl* enemy = list->back().enemy.get();
            list->pop_back();
            if (enemy) Rouse(*enemy);
        }
    }
}

void EnemyWalkSleepers::Remove(std::vector<Sleeper>& p_list, const EnemyControl& p_enemy) {
    const auto it =
        std::find_if(p_list.begin(), p_list.end(), [&](const Sleeper& s) { return s.enemy.get() == &p_enemy; });
    if (it != p_list.end()) p_list.erase(it);
}
