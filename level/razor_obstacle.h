#pragma once
// RazorObstacle: sweeps a razor back and forth between two points while active. The sweep is
// driven by absolute game time, so razors of one AnimSpeed move in step whenever they were
// activated; the end points are fixed from where the razor stands each time it becomes active.
#include "engine/math/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/routine.h"

class RazorObstacle : public engine::Behaviour {
    ENGINE_COMPONENT(RazorObstacle, engine::Behaviour)

public:
    engine::Vector3 MinPos{0, 0, 0};  // offsets from the razor's position at activation
    engine::Vector3 MaxPos{0, 0, 0};
    float AnimSpeed = 2.0f;  // full back-and-forth sweeps per second

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    engine::Routine loopMove();
};
