#pragma once
// RopeStrand: a hanging chain of points simulated with Verlet integration and distance
// constraints, for hair strands and other dangling content. Point 0 is pinned to the anchor
// (the `anchor` transform, or this object's own); the others follow under gravity, losing
// `damping` of their speed each step, with `iterations` passes of the length constraints.
// It steps at every fixed step; the renderer reads points(). No game code drives it.
//
// The chain is laid out straight down from the anchor when it first becomes active, and again
// whenever segmentCount changes (the only time it allocates).
#include <span>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {

class Transform;

class RopeStrand : public Behaviour {
    ENGINE_COMPONENT(RopeStrand, Behaviour)

public:
    int segmentCount = 8;
    float segmentLength = 0.1f;
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    float damping = 0.02f;  // share of the speed lost per step, 0..1
    int iterations = 4;
    Ref<Transform> anchor;  // empty: this object's own transform

    // segmentCount + 1 world positions, anchor first.
    std::span<const Vector3> points() const { return m_points; }
    Vector3 anchorPosition() const;
    // Lays the chain straight down from the anchor, at rest.
    void ResetPoints();
    // One step of p_dt seconds (OnFixedUpdate calls it with the fixed step).
    void Step(float p_dt);

    void OnActivate() override;
    void OnDeactivate() override;
    void OnFixedUpdate() override;

private:
    std::vector<Vector3> m_points;
    std::vector<Vector3> m_previous;
};

}  // namespace engine
