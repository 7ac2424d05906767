#include "engine/timeline/timeline_system.h"

#include "engine/scene/world.h"
#include "engine/timeline/playable_director.h"

namespace engine {

TimelineSystem::TimelineSystem() : m_directors(&PlayableDirector::m_systemIndex) {}

void TimelineSystem::Add(PlayableDirector& director) { m_directors.Add(director); }

void TimelineSystem::Remove(PlayableDirector& director) {
    if (m_directors.Remove(director) && !m_running) m_directors.Compact();
}

void TimelineSystem::OnAnimate(World& world) {
    // A system made during the frame's system pass can shift the pass; never step twice a frame.
    if (world.frameCount() == m_lastFrame || m_running) return;
    m_lastFrame = world.frameCount();
    const float dt = world.deltaTime();
    m_running = true;
    const std::size_t count = m_directors.slots();
    for (std::size_t i = 0; i < count; ++i)
        if (PlayableDirector* d = m_directors[i]) d->Advance(dt, m_signalName);
    m_running = false;
    m_directors.Compact();
}

}  // namespace engine
