#pragma once
// RazorObstacle: sweeps a razor back and forth between two points while active. The sweep is
// driven by absolute game time, so razors of one AnimSpeed move in step whenever they were
// activated; the end points are fixed from where the razor stands each time it becomes active.
//
// Beyond kSweepRange along z from the main camera (past the fog, where nobody sees it and
// nothing that carries a body reaches) the sweep goes on unseen: the transform, and the collider
// with it, stays where it was last shown, and the razor is put where the sweep has it the first
// frame it is back in range, or when it is deactivated. Without a main camera it is always shown.
// A razor farther than that and a margin sleeps (see RoutineSleepers): its routine leaves the
// pass; since the sweep depends only on the time, waking needs no replay.
#include <span>

#include "engine/math/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"
#include "level/routine_sleeper.h"

namespace engine {
class Camera;
}  // namespace engine

class RazorObstacle : public engine::Behaviour, public RoutineSleeper {
    ENGINE_COMPONENT(RazorObstacle, engine::Behaviour)

public:
    static constexpr float kSweepRange = 120.0f;

    engine::Vector3 MinPos{0, 0, 0};  // offsets from the razor's position at activation
    engine::Vector3 MaxPos{0, 0, 0};
    float AnimSpeed = 2.0f;  // full back-and-forth sweeps per second

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    engine::Routine loopMove();
    // Whether the camera's z is within kSweepRange (plus p_margin) of the sweep's z range.
    bool InReach(float p_margin);
    // The sweep's step at p_time: shown when in reach.
    void Sweep(float p_time);
    // Puts the razor where the sweep has it at p_time.
    void Place(float p_time);
    bool TrySleep();
    void ReplaySteps(const Missed& p_missed) override;
    engine::Behaviour& sleeperBehaviour() override { return *this; }

    engine::Ref<engine::Camera> m_viewer;  // the main camera the razor last measured from
    engine::Vector3 m_minEnd;
    engine::Vector3 m_maxEnd;
    float m_angularRate = 0.0f;
    float m_sweepTime = 0.0f;  // the game time of the sweep's last step
    bool m_shown = true;       // whether the transform stands where the sweep has it
    bool m_sweeping = false;
};
