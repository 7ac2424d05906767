#include "engine/animation/animator_system.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"

namespace engine {

AnimatorSystem::AnimatorSystem() : m_animators(&Animator::m_systemIndex) { m_runs.reserve(kRecordedRuns); }

AnimatorSystem::~AnimatorSystem() {
    // The world frees its objects before its systems; whatever still sleeps here is told it is awake.
    for (Animator* a : m_ahead) a->m_sleep = Animator::Sleep::Awake;
    for (Animator* a : m_behind) a->m_sleep = Animator::Sleep::Awake;
}

void AnimatorSystem::Add(Animator& animator) {
    animator.m_system = this;
    animator.m_order = m_nextOrder++;
    m_animators.Add(animator);
    // Room for every animator to sleep on either side: sleeping never allocates.
    const std::size_t all = animatorCount();
    if (m_ahead.capacity() < all) m_ahead.reserve(all * 2);
    if (m_behind.capacity() < all) m_behind.reserve(all * 2);
    if (m_joinAfterPass.capacity() < all) m_joinAfterPass.reserve(all * 2);
    if (m_joinedAfterPass.capacity() < all) m_joinedAfterPass.reserve(all * 2);
}

void AnimatorSystem::Remove(Animator& animator) {
    if (animator.m_sleep != Animator::Sleep::Awake) {
        CatchUp(animator);  // its clock outlives the deactivation
        Unlist(animator);
        return;
    }
    for (std::vector<Animator*>* woken : {&m_joinAfterPass, &m_joinedAfterPass})
        for (Animator*& waiting : *woken)
            if (waiting == &animator) waiting = nullptr;
    if (m_animators.Remove(animator) && !m_running) m_animators.Compact();
}

void AnimatorSystem::NoteStep(double p_step, std::uint64_t p_frame) {
    if (!m_runs.empty()) {
        const StepRun& last = m_runs.back();
        if (last.step == p_step && last.firstFrame + (m_passes - last.firstPass) == p_frame) return;
    }
    if (m_runs.size() == m_runs.capacity()) {
        // The record is full (a window's steps differ every frame): the sleepers catch up on
        // what it holds and sleep again from this pass on, so it never grows.
        if (!m_ahead.empty() || !m_behind.empty()) WakeAll();
        m_runs.clear();
    }
    m_runs.push_back(StepRun{p_step, m_passes, p_frame});
}

// Replays the passes it slept through, as RestStep made them: the cull check falls due every
// kCullRecheckFrames frames and finds it out of reach (a sleeper stands farther), and the clock
// moves by each pass's step.
void AnimatorSystem::CatchUp(Animator& a) {
    // In the walk, one whose place comes before the animator being stepped has had this pass.
    const std::uint64_t target = m_running && a.m_order < m_walkOrder ? m_passes : m_passesDone;
    if (a.m_sleptPass >= target) return;
    const AnimationClip* clip = a.m_restClip;
    const bool checks = clip && !clip->curves().empty();
    auto run = std::upper_bound(m_runs.begin(), m_runs.end(), a.m_sleptPass + 1,
                                [](std::uint64_t pass, const StepRun& r) { return pass < r.firstPass; });
    --run;  // the run holding the first pass to replay
    for (std::uint64_t pass = a.m_sleptPass + 1; pass <= target; ++pass) {
        while (run + 1 != m_runs.end() && (run + 1)->firstPass <= pass) ++run;
        const std::uint64_t frame = run->firstFrame + (pass - run->firstPass);
        if (checks && frame >= a.m_culledUntil) a.m_culledUntil = frame + Animator::kCullRecheckFrames;
        if (run->step > 0.0 && a.m_restRate > 0.0) a.m_time = a.m_time + run->step * a.m_restRate;
    }
    a.m_sleptPass = target;
}

void AnimatorSystem::Unlist(Animator& a) {
    std::vector<Animator*>& side = a.m_sleep == Animator::Sleep::Ahead ? m_ahead : m_behind;
    auto at = a.m_sleep == Animator::Sleep::Ahead ? std::lower_bound(side.begin(), side.end(), &a, FartherAhead)
                                                  : std::lower_bound(side.begin(), side.end(), &a, NearerBehind);
    while (at != side.end() && *at != &a && (*at)->m_wakeZ == a.m_wakeZ) ++at;
    if (at == side.end() || *at != &a) at = std::find(side.begin(), side.end(), &a);
    if (at != side.end()) side.erase(at);
    a.transform().RemoveSleeper();
    a.m_sleep = Animator::Sleep::Awake;
}

// Back at its own place in the walk: the list has no holes outside a pass.
void AnimatorSystem::Join(Animator& a) {
    std::size_t low = 0;
    std::size_t high = m_animators.slots();
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        if (m_animators[mid]->m_order < a.m_order)
            low = mid + 1;
        else
            high = mid;
    }
    m_animators.InsertAt(a, low);
}

void AnimatorSystem::Wake(Animator& a) {
    if (a.m_sleep == Animator::Sleep::Awake) return;
    CatchUp(a);
    Unlist(a);
    if (m_running) {
        if (a.m_sleptPass < m_passes)
            m_joinAfterPass.push_back(&a);  // still owes this pass its step
        else
            m_joinedAfterPass.push_back(&a);
    } else {
        Join(a);
    }
}

void AnimatorSystem::WakeAll() {
    for (std::vector<Animator*>* side : {&m_ahead, &m_behind}) {
        for (Animator* a : *side) {
            CatchUp(*a);
            a->transform().RemoveSleeper();
            a->m_sleep = Animator::Sleep::Awake;
            m_animators.Add(*a);
        }
        side->clear();
    }
    m_animators.Sort(ByOrder);
}

// After a resting step: sleeps when its z stands beyond reach of the camera's.
bool AnimatorSystem::TrySleep(Animator& a, float p_eyeZ) {
    if (!m_sleepAllowed || !(a.cullDistance > 0.0f)) return false;
    const float z = a.transform().position().z;
    const float reach = a.cullDistance + kSleepMargin;
    if (z - p_eyeZ > reach) {
        a.m_sleep = Animator::Sleep::Ahead;
        a.m_wakeZ = z - reach;
        m_ahead.insert(std::upper_bound(m_ahead.begin(), m_ahead.end(), &a, FartherAhead), &a);
    } else if (p_eyeZ - z > reach) {
        a.m_sleep = Animator::Sleep::Behind;
        a.m_wakeZ = z + reach;
        m_behind.insert(std::upper_bound(m_behind.begin(), m_behind.end(), &a, NearerBehind), &a);
    } else {
        return false;
    }
    a.m_sleptPass = m_passes;
    a.transform().AddSleeper();
    m_animators.Remove(a);
    return true;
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
    const auto frame = static_cast<std::uint64_t>(m_lastFrame);
    ++m_passes;
    NoteStep(step, frame);

    // Wake who may be in reach this pass, before the walk.
    world.DrainMovedSleepers([this](Transform& t) {
        for (Component* c : t.sceneObject().components())
            if (auto* a = ComponentCast<Animator>(c); a && a->m_system == this) Wake(*a);
    });
    if (!viewer || !m_sleepAllowed) {
        if (!m_ahead.empty() || !m_behind.empty()) WakeAll();
    } else {
        while (!m_ahead.empty() && eye.z >= m_ahead.back()->m_wakeZ) Wake(*m_ahead.back());
        while (!m_behind.empty() && eye.z <= m_behind.back()->m_wakeZ) Wake(*m_behind.back());
    }

    m_running = true;
    const std::size_t count = m_animators.slots();
    for (std::size_t i = 0; i < count; ++i) {
        Animator* a = m_animators[i];
        if (!a) continue;
        m_walkOrder = a->m_order;
        if (!a->RestStep(step, viewer, frame))
            a->Advance(dt, m_eventName, m_eventArgument);
        else if (viewer)
            TrySleep(*a, eye.z);
    }
    m_walkOrder = m_nextOrder;
    m_passesDone = m_passes;
    // Woken by a callback in the walk with their place still ahead of it: their step of this
    // pass comes after the walk.
    for (std::size_t i = 0; i < m_joinAfterPass.size(); ++i)
        if (Animator* a = m_joinAfterPass[i]; a && !a->RestStep(step, viewer, frame))
            a->Advance(dt, m_eventName, m_eventArgument);
    m_running = false;
    m_animators.Compact();
    for (std::vector<Animator*>* woken : {&m_joinAfterPass, &m_joinedAfterPass}) {
        for (Animator* a : *woken)
            if (a && a->m_systemIndex < 0 && a->m_sleep == Animator::Sleep::Awake && a->isActiveAndEnabled()) Join(*a);
        woken->clear();
    }
}

bool AnimatorSystem::ByOrder(const Animator& a, const Animator& b) { return a.m_order < b.m_order; }
bool AnimatorSystem::FartherAhead(const Animator* a, const Animator* b) { return a->m_wakeZ > b->m_wakeZ; }
bool AnimatorSystem::NearerBehind(const Animator* a, const Animator* b) { return a->m_wakeZ < b->m_wakeZ; }

}  // namespace engine
