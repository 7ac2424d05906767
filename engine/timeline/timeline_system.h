#pragma once
// TimelineSystem: advances every active, enabled and playing PlayableDirector once a frame, in the
// animate phase after the animators (Order 10), by the frame's delta time, in the order the
// directors became active. Directors that become active during the pass start with the next
// frame. No allocation per frame once the list has its size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/slot_list.h"
#include "engine/scene/world_system.h"

namespace engine {

class PlayableDirector;

class TimelineSystem final : public WorldSystem {
public:
    TimelineSystem();
    int Order() const override { return 10; }
    void OnAnimate(World& world) override;

    std::size_t directorCount() const { return m_directors.count(); }

private:
    friend class PlayableDirector;
    void Add(PlayableDirector& director);
    void Remove(PlayableDirector& director);

    SlotList<PlayableDirector> m_directors;  // a hole where one left during a pass
    bool m_running = false;
    std::int64_t m_lastFrame = -1;
    std::string m_signalName;  // the signal being called, kept here to outlive its director
};

}  // namespace engine
