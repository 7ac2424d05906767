#pragma once
// RopeStrand: a hanging chain of points simulated with Verlet integration and distance
// constraints, for hair strands and other dangling content. Point 0 is pinned to the anchor
// (the `anchor` transform, or this object's own); the others follow under gravity, losing
// `damping` of their speed each step, with `iterations` passes of the length constraints.
// It steps at every fixed step; the renderer reads points(). No game code drives it.
//
// The chain is laid out straight down from the anchor when it first becomes active, and again
// whenever segmentCount changes (the only time it allocates).
//
// Hair strands: `pull` (optional) is a point the strand leans towards; every step each point is
// drawn, by pullStiffness per second, to where it would lie on a straight strand from the anchor
// towards the pull point. Content animates the pull point (trailing behind the runner, swung over
// the head to the hit point by the whip clip); inertia and gravity make the strand lag and sway.
// Points never sink below floorHeight (when useFloor). `material` and `width` are how a renderer
// draws it: a "Hair/Strands" material shows the share "_FillAmount" / full fill of its length.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/render/material.h"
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
    Ref<Transform> anchor;        // empty: this object's own transform
    Ref<Transform> pull;          // empty: no lean, the strand just hangs
    float pullStiffness = 12.0f;  // per second
    bool useFloor = true;
    float floorHeight = 0.05f;           // world height
    std::shared_ptr<Material> material;  // none: drawn as a plain rope
    float width = 0.1f;                  // at the root; the strand narrows towards its tip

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
    friend class RenderSystem;
    std::int32_t m_renderSlot = -1;  // its place in the render system's list, -1 when not listed
};

}  // namespace engine
