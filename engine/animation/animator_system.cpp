#include "engine/animation/animator_system.h"

#include <cmath>

#include "engine/animation/animator.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"

namespace engine {

AnimatorSystem::AnimatorSystem() : m_animators(&Animator::m_systemIndex) {}

void AnimatorSystem::Add(Animator& animator) { m_animators.Add(animator); }

void AnimatorSystem::Remove(Animator& animator) {
    if (m_animators.Remove(animator) && !m_running) m_animators.Compact();
}

void AnimatorSystem::OnAnimate(World& world) {
    // A system made during the frame's system pass can shift the pass; never step twice a frame.
    if (world.frameCount() == m_lastFrame || m_running) return;
    m_lastFrame = world.frameCount();
    const float dt = world.deltaTime();
    const double step = std::isfinite(dt) && dt > 0.0f ? static_cast<double>(dt) : 0.0;
    const Camera* camera = Camera::main(world);
    const Vector3 eye = camera ? camera->transform().position() : Vector3();
    const Vector3* viewer = camera ? &eye : nullptr;
    m_running = true;
    const std::size_t count = m_animators.slots();
    const auto frame = static_cast<std::uint64_t>(m_lastFrame);
    for (std::size_t i = 0; i < count; ++i)
        if (Animator* a = m_animators[i]; a && !a->RestStep(step, viewer, frame))
            a->Advance(dt, m_eventName, m_eventArgument);
    m_running = false;
    m_animators.Compact();
}

}  // namespace engine
