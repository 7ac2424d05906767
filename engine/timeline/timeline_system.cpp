#include "engine/timeline/timeline_system.h"

#include "engine/scene/world.h"
#include "engine/timeline/playable_director.h"

namespace engine {

void TimelineSystem::Add(PlayableDirector& director) {
    if (director.m_systemIndex >= 0) return;
    director.m_systemIndex = static_cast<std::int32_t>(m_directors.size());
    m_directors.push_back(&director);
}

void TimelineSystem::Remove(PlayableDirector& director) {
    if (director.m_systemIndex < 0) return;
    m_directors[static_cast<std::size_t>(director.m_systemIndex)] = nullptr;
    director.m_systemIndex = -1;
    ++m_holes;
    if (!m_running) Compact();
}

void TimelineSystem::Compact() {
    if (m_holes == 0) return;
    std::size_t kept = 0;
    for (PlayableDirector* d : m_directors) {
        if (!d) continue;
        d->m_systemIndex = static_cast<std::int32_t>(kept);
        m_directors[kept++] = d;
    }
    m_directors.resize(kept);
    m_holes = 0;
}

void TimelineSystem::OnAnimate(World& world) {
    // A system made during the frame's system pass can shift the pass; never step twice a frame.
    if (world.frameCount() == m_lastFrame || m_running) return;
    m_lastFrame = world.frameCount();
    const float dt = world.deltaTime();
    m_running = true;
    const std::size_t count = m_directors.size();
    for (std::size_t i = 0; i < count; ++i)
        if (PlayableDirector* d = m_directors[i]) d->Advance(dt, m_signalName);
    m_running = false;
    Compact();
}

}  // namespace engine
