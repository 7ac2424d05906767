/*
 * Moves a chain of points by Verlet integration: a point's speed is not stored but is the gap
 * between its current and previous position. A step runs in a fixed order: free motion, pinning of
 * point 0, lean towards the pull point, length constraints, then the floor, which therefore wins
 * over the segment length. ResetPoints gives both point vectors one shared size, and Step lays the
 * chain out again when that size no longer fits segmentCount. Activation lists the strand with the
 * render system and deactivation takes it off.
 */
#include "engine/render/rope_strand.h"

#include <cmath>

#include "engine/math/mathf.h"
#include "engine/render/render_system.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(RopeStrand, "engine.RopeStrand")
void RopeStrand::Reflect(TypeBuilder<RopeStrand>& type) {
    // The point vectors and the render slot are run-time state and stay out of this list.
    type.fields.add("segmentCount", &RopeStrand::segmentCount);
    type.fields.add("segmentLength", &RopeStrand::segmentLength);
    type.fields.add("gravity", &RopeStrand::gravity);
    type.fields.add("damping", &RopeStrand::damping);
    type.fields.add("iterations", &RopeStrand::iterations);
    type.fields.add("anchor", &RopeStrand::anchor);
    type.fields.add("pull", &RopeStrand::pull);
    type.fields.add("pullStiffness", &RopeStrand::pullStiffness);
    type.fields.add("useFloor", &RopeStrand::useFloor);
    type.fields.add("floorHeight", &RopeStrand::floorHeight);
    type.fields.add("material", &RopeStrand::material);
    type.fields.add("width", &RopeStrand::width);
}

// Looked up afresh at every step, so the anchor may be swapped or vanish during play.
Vector3 RopeStrand::anchorPosition() const {
    const Transform* a = anchor.get();
    return a ? a->position() : transform().position();
}

void RopeStrand::ResetPoints() {
    // A negative count is taken as 0, so point 0 exists after every layout and Step can write it
    // unchecked: 8 segments give 9 points, -3 gives 1.
    const auto count = static_cast<std::size_t>(Mathf::Max(segmentCount, 0)) + 1;
    m_points.resize(count);
    m_previous.resize(count);
    const Vector3 top = anchorPosition();
    // The layout follows gravity's own direction; zero gravity has none to normalize, hence the
    // fallback.
    const Vector3 down = gravity.sqrMagnitude() > 0.0f ? gravity.normalized() : Vector3::Down();
    for (std::size_t i = 0; i < count; ++i) {
        m_points[i] = top + down * (segmentLength * static_cast<float>(i));
        m_previous[i] = m_points[i];
    }
}

void RopeStrand::Step(float p_dt) {
    // An empty vector fails this test too, since the least size is 1, so Step also works before
    // any activation.
    if (m_points.size() != static_cast<std::size_t>(Mathf::Max(segmentCount, 0)) + 1) ResetPoints();
    const float keep = 1.0f - Mathf::Clamp01(damping);
    // Displacement from acceleration is g * dt * dt: -9.81 at a step of 0.02 s moves a point about
    // -0.0039.
    const Vector3 push = gravity * (p_dt * p_dt);
    const std::size_t n = m_points.size();
    for (std::size_t i = 1; i < n; ++i) {
        const Vector3 velocity = (m_points[i] - m_previous[i]) * keep;
        // Must come before the move below, or the velocity of the next step would be lost.
        m_previous[i] = m_points[i];
        m_points[i] += velocity + push;
    }
    // The anchor moves the top point outright; its motion reaches the rest through the
    // constraints, so a pulled strand trails behind.
    m_points[0] = anchorPosition();
    m_previous[0] = m_points[0];
    if (const Transform* lean = pull.get()) {
        const Vector3 toward = lean->position() - m_points[0];
        const float distance = toward.magnitude();
        // A pull point on top of the anchor gives no direction, and the division would blow up.
        if (distance > 1e-6f) {
            const Vector3 dir = toward / distance;
            // The exponential keeps the share below 1, so a point does not overshoot its target:
            // stiffness 12 at 0.02 s gives 1 - e^-0.24, about 0.21. m_previous is left alone, so
            // this shift also counts as velocity in the next step.
            const float share = 1.0f - std::exp(-Mathf::Max(pullStiffness, 0.0f) * p_dt);
            for (std::size_t i = 1; i < n; ++i) {
                const Vector3 target = m_points[0] + dir * (segmentLength * static_cast<float>(i));
                m_points[i] += (target - m_points[i]) * share;
            }
        }
    }
    const float rest = Mathf::Max(segmentLength, 0.0f);
    // Correcting one pair disturbs the pair before it, so more passes make a stiffer rope; 0 or
    // less still runs one.
    for (int pass = 0; pass < Mathf::Max(iterations, 1); ++pass) {
        for (std::size_t i = 1; i < n; ++i) {
            const Vector3 delta = m_points[i] - m_points[i - 1];
            const float dist = delta.magnitude();
            if (dist <= 1e-6f) continue;
            // Signed: at dist 0.15 and rest 0.1 it is a third of delta and pulls the pair
            // together; below rest it turns negative and pushes them apart.
            const Vector3 fix = delta * ((dist - rest) / dist);
            if (i == 1) {
                m_points[i] -= fix;  // the pinned point does not give
            } else {
                m_points[i - 1] += fix * 0.5f;
                m_points[i] -= fix * 0.5f;
            }
        }
    }
    if (useFloor)
        for (std::size_t i = 1; i < n; ++i)
            if (m_points[i].y < floorHeight) {
                m_points[i].y = floorHeight;
                // A point that fell from above loses its downward speed here; otherwise the old
                // gap would drive it into the floor again next step.
                m_previous[i].y = Mathf::Min(m_previous[i].y, floorHeight);
            }
}

void RopeStrand::OnActivate() {
    // Points outlive deactivation, so a strand that is activated again resumes from its old shape.
    if (m_points.empty()) ResetPoints();
    world().GetSystem<RenderSystem>().Add(*this);
}

void RopeStrand::OnDeactivate() { world().GetSystem<RenderSystem>().Remove(*this); }

void RopeStrand::OnFixedUpdate() { Step(world().fixedDeltaTime()); }

}  // namespace engine
