#include "engine/animation/animator_system.h"

#include <cmath>

#include "engine/animation/animator.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"

namespace engine {

void AnimatorSystem::Add(Animator& animator) {
    if (animator.m_systemIndex >= 0) return;
    animator.m_systemIndex = static_cast<std::int32_t>(m_animators.size());
    m_animators.push_back(&animator);
}

void AnimatorSystem::Remove(Animator& animator) {
    if (animator.m_systemIndex < 0) return;
    m_animators[static_cast<std::size_t>(animator.m_systemIndex)] = nullptr;
    animator.m_systemIndex = -1;
    ++m_holes;
    if (!m_running) Compact();
}

void AnimatorSystem::Compact() {
    if (m_holes == 0) return;
    std::size_t kept = 0;
    for (Animator* a : m_animators) {
        if (!a) continue;
        a->m_systemIndex = static_cast<std::int32_t>(kept);
        m_animators[kept++] = a;
    }
    m_animators.resize(kept);
    m_holes = 0;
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
    const std::size_t count = m_animators.size();
    const auto frame = static_cast<std::uint64_t>(m_lastFrame);
    for (std::size_t i = 0; i < count; ++i)
        if (Animator* a = m_animators[i]; a && !a->RestStep(step, viewer, frame)) a->Advance(dt, m_eventName, m_eventArgument);
    m_running = false;
    Compact();
}

}  // namespace engine
