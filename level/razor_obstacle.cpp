#include "level/razor_obstacle.h"

#include <algorithm>

#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "level/routine_sleepers.h"

ENGINE_DEFINE_COMPONENT(RazorObstacle, "RazorObstacle")
void RazorObstacle::Reflect(engine::TypeBuilder<RazorObstacle>& type) {
    type.fields.add("MinPos", &RazorObstacle::MinPos);
    type.fields.add("MaxPos", &RazorObstacle::MaxPos);
    type.fields.add("AnimSpeed", &RazorObstacle::AnimSpeed);
}

namespace {

// A sleeper wakes this much before the sweep can come within range: the camera may move between
// the sleepers' look and the routine pass.
constexpr float kSleepMargin = 8.0f;

}  // namespace

void RazorObstacle::OnActivate() { StartRoutine(loopMove()); }

void RazorObstacle::OnDeactivate() {
    if (asleep()) world().GetSystem<RoutineSleepers>().Wake(*this);
    // Where the sweep has it, so that an activation fixes its ends from there.
    if (m_sweeping && !m_shown) Place(m_sweepTime);
    m_sweeping = false;
    StopAllRoutines();
}

bool RazorObstacle::InReach(float p_margin) {
    engine::Camera* viewer = m_viewer.get();
    if (!viewer || !viewer->isActiveAndEnabled()) {
        viewer = engine::Camera::main();
        m_viewer = viewer;
        if (!viewer) return true;
    }
    const float eyeZ = viewer->transform().position().z;
    const float reach = kSweepRange + p_margin;
    return !(eyeZ < std::min(m_minEnd.z, m_maxEnd.z) - reach) && !(eyeZ > std::max(m_minEnd.z, m_maxEnd.z) + reach);
}

void RazorObstacle::Sweep(float p_time) {
    m_sweepTime = p_time;
    if (InReach(0.0f))
        Place(p_time);
    else
        m_shown = false;
}

void RazorObstacle::Place(float p_time) {
    const float s = engine::Mathf::Clamp01(engine::Mathf::Sin(p_time * m_angularRate) * 0.5f + 0.5f);
    transform().SetPosition(m_minEnd + (m_maxEnd - m_minEnd) * s);
    m_shown = true;
}

bool RazorObstacle::TrySleep() {
    engine::Camera* viewer = m_viewer.get();
    if (!viewer || !viewer->isActiveAndEnabled() || InReach(kSleepMargin)) return false;
    const float reach = kSweepRange + kSleepMargin;
    return world().GetSystem<RoutineSleepers>().Sleep(*this, *viewer, std::min(m_minEnd.z, m_maxEnd.z) - reach,
                                                      std::max(m_minEnd.z, m_maxEnd.z) + reach);
}

void RazorObstacle::ReplaySteps(const Missed& p_missed) { m_sweepTime = p_missed.lastTime; }

engine::Routine RazorObstacle::loopMove() {
    const ParkGuard guard{*this};
    m_angularRate = AnimSpeed * 2.0f * 3.1415927f;
    const engine::Vector3 origin = transform().position();
    m_minEnd = origin + MinPos;
    m_maxEnd = origin + MaxPos;
    m_shown = true;
    m_sweeping = true;
    // The first step, run inside the start, never sleeps: only a step of the routine pass is one
    // the sleepers' record stands for.
    Sweep(engine::Time::time());
    for (;;) {
        co_await Park{*this, TrySleep()};
        Sweep(engine::Time::time());
    }
}
