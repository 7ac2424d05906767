/*
 * Parks the routines of behaviours out of the main camera's reach and later hands each one the
 * passes it missed. OnRoutines first wakes those the camera has reached, then appends the frame's
 * step and camera z to two vectors that stay equal in length, so one index serves both. Sleep
 * notes where a sleeper's missed part begins; CatchUp passes on everything from there and moves
 * the index to the end. Wake, WakeAll and the camera check all finish in Rouse, which expects the
 * entry to be off the lists already.
 */
#include "level/routine_sleepers.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/render/camera.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/world.h"
#include "level/routine_sleeper.h"

RoutineSleepers::RoutineSleepers() {
    m_steps.reserve(kRecordedSteps);
    m_eyeZ.reserve(kRecordedSteps);
}

void RoutineSleepers::OnRoutines(engine::World& p_world) {
    // Replays move no camera: the z read here is also the one the record keeps for this frame.
    engine::Camera* eye = engine::Camera::main(p_world);
    const float eyeZ = eye ? eye->transform().position().z : kNoEye;
    if (sleeperCount() > 0) {
        if (!eye || eye != m_camera.get() || !eye->isActiveAndEnabled()) {
            WakeAll();
        } else {
            // The list is sorted, so the first entry still out of reach ends the loop. Popping
            // comes before Rouse, and an entry whose get() gives null is simply dropped.
            while (!m_ahead.empty() && !(eyeZ < m_ahead.back().wakeZ)) {
                RoutineSleeper* sleeper = m_ahead.back().get();
                m_ahead.pop_back();
                if (sleeper) Rouse(*sleeper);
            }
            while (!m_behind.empty() && !(eyeZ > m_behind.back().wakeZ)) {
                RoutineSleeper* sleeper = m_behind.back().get();
                m_behind.pop_back();
                if (sleeper) Rouse(*sleeper);
            }
        }
    }
    if (m_steps.size() == kRecordedSteps) {
        for (const std::vector<Entry>* list : {&m_ahead, &m_behind})
            for (const Entry& e : *list)
                if (RoutineSleeper* sleeper = e.get()) CatchUp(*sleeper);
        m_steps.clear();
        m_eyeZ.clear();
        // An empty range turned inside out, so the first z recorded becomes both least and
        // greatest: after 5, 9 and 7 the range is 5 to 9.
        m_eyeLow = std::numeric_limits<float>::infinity();
        m_eyeHigh = -std::numeric_limits<float>::infinity();
        for (const std::vector<Entry>* list : {&m_ahead, &m_behind})
            for (const Entry& e : *list)
                if (RoutineSleeper* sleeper = e.get()) sleeper->m_sleepFrom = 0;
    }
    m_steps.push_back(p_world.deltaTime());
    m_eyeZ.push_back(eyeZ);
    if (std::isnan(eyeZ)) {
        // One frame without a camera opens the range fully, and min and max keep it open until the
        // record restarts.
        m_eyeLow = -std::numeric_limits<float>::infinity();
        m_eyeHigh = std::numeric_limits<float>::infinity();
    } else {
        m_eyeLow = std::min(m_eyeLow, eyeZ);
        m_eyeHigh = std::max(m_eyeHigh, eyeZ);
    }
    // Set after the wakes above, so a sleeper roused there gets the time of the last step it
    // missed, not of the frame it is about to run itself.
    m_lastTime = p_world.time();
    m_recordedFrame = p_world.frameCount();
}

void RoutineSleepers::SetSleepAllowed(bool p_allowed) {
    m_sleepAllowed = p_allowed;
    if (!p_allowed) WakeAll();
}

bool RoutineSleepers::Sleep(RoutineSleeper& p_sleeper, const engine::Camera& p_viewer, float p_lowZ, float p_highZ) {
    engine::Behaviour& owner = p_sleeper.sleeperBehaviour();
    if (!m_sleepAllowed || engine::Camera::main(owner.world()) != &p_viewer) return false;
    if (m_camera.get() != &p_viewer) {
        // Those measured from another camera wake at the next look anyway.
        WakeAll();
        m_camera = const_cast<engine::Camera*>(&p_viewer);
    }
    // Room for every sleeper on either side: one passed by the camera moves to the other list
    // without allocating.
    const std::size_t all = sleeperCount() + 1;
    // Done before the insert position is looked up, as growing a list later would invalidate it.
    // With 5 asleep, the sixth asks for room for 12, which lasts until a thirteenth.
    for (std::vector<Entry>* list : {&m_ahead, &m_behind})
        if (list->capacity() < all) list->reserve(all * 2);
    const float eyeZ = p_viewer.transform().position().z;
    // A camera within the reach counts as behind and wakes the sleeper at the next look, since it
    // is not above p_highZ.
    const bool ahead = eyeZ < p_lowZ;
    std::vector<Entry>& list = ahead ? m_ahead : m_behind;
    const Entry entry{ahead ? p_lowZ : p_highZ, engine::Ref<engine::Behaviour>(&owner), &p_sleeper};
    // Next to wake at the back: the lowest wake z ahead, the highest behind.
    const auto at = ahead ? std::upper_bound(list.begin(), list.end(), entry,
                                             [](const Entry& a, const Entry& b) { return a.wakeZ > b.wakeZ; })
                          : std::upper_bound(list.begin(), list.end(), entry,
                                             [](const Entry& a, const Entry& b) { return a.wakeZ < b.wakeZ; });
    list.insert(at, entry);
    p_sleeper.m_asleep = true;
    p_sleeper.m_sleepFrom = m_steps.size();
    return true;
}

void RoutineSleepers::CatchUp(RoutineSleeper& p_sleeper) {
    // With 100 steps recorded and an index of 97, the spans hold entries 97 to 99. A sleeper that
    // missed nothing gets no call. The spans point into the record, which is cleared when full, so
    // ReplaySteps must not keep them.
    if (p_sleeper.m_sleepFrom < m_steps.size())
        p_sleeper.ReplaySteps({.steps = std::span<const float>(m_steps).subspan(p_sleeper.m_sleepFrom),
                               .eyeZ = std::span<const float>(m_eyeZ).subspan(p_sleeper.m_sleepFrom),
                               .lastTime = m_lastTime,
                               .eyeLow = m_eyeLow,
                               .eyeHigh = m_eyeHigh});
    p_sleeper.m_sleepFrom = m_steps.size();
}

// The replay is finished on return, which RazorObstacle needs on deactivation: it then places
// itself by the replayed time. Both lists are searched because the sleeper does not store its
// side.
void RoutineSleepers::Wake(RoutineSleeper& p_sleeper) {
    if (!p_sleeper.m_asleep) return;
    Remove(m_ahead, p_sleeper);
    Remove(m_behind, p_sleeper);
    Rouse(p_sleeper);
}

void RoutineSleepers::Rouse(RoutineSleeper& p_sleeper) {
    // Cleared before the replay, so a Wake reached from within it returns at once.
    p_sleeper.m_asleep = false;
    CatchUp(p_sleeper);
    // Due in this frame's pass, unless the record already holds this frame's step.
    const std::int64_t frame = p_sleeper.sleeperBehaviour().world().frameCount();
    // A sleeper woken after this frame was recorded has just replayed its step; running again in
    // the same pass would count it twice. m_parked is null once the routine has been stopped.
    if (p_sleeper.m_parked) p_sleeper.m_parked->wakeFrame = m_recordedFrame == frame ? frame + 1 : frame;
}

void RoutineSleepers::WakeAll() {
    for (std::vector<Entry>* list : {&m_ahead, &m_behind}) {
        while (!list->empty()) {
            RoutineSleeper* sleeper = list->back().get();
            list->pop_back();
            if (sleeper) Rouse(*sleeper);
        }
    }
}

void RoutineSleepers::Remove(std::vector<Entry>& p_list, const RoutineSleeper& p_sleeper) {
    const auto it = std::find_if(p_list.begin(), p_list.end(), [&](const Entry& e) { return e.get() == &p_sleeper; });
    if (it != p_list.end()) p_list.erase(it);
}
