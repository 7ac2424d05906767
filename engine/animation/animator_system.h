#pragma once
// AnimatorSystem: advances every active and enabled Animator once a frame, in the animate phase
// (Order 0: before the timeline directors), by the frame's delta time, in the order the animators
// became active. Animators that become active during the pass start with the next frame; those
// that go inactive during it are skipped. No allocation per frame once the list has its size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/slot_list.h"
#include "engine/scene/value.h"
#include "engine/scene/world_system.h"

namespace engine {

class Animator;

class AnimatorSystem final : public WorldSystem {
public:
    AnimatorSystem();
    int Order() const override { return 0; }
    void OnAnimate(World& world) override;

    std::size_t animatorCount() const { return m_animators.count(); }

private:
    friend class Animator;
    void Add(Animator& animator);
    void Remove(Animator& animator);

    SlotList<Animator> m_animators;  // a hole where one left during a pass
    bool m_running = false;
    std::int64_t m_lastFrame = -1;
    std::string m_eventName;  // the clip event being called, kept here to outlive its animator
    Value m_eventArgument;
};

}  // namespace engine
