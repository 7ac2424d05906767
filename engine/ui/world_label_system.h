#pragma once
// WorldLabelSystem: places the active world labels once a frame, early in the render phase, so
// that they follow the camera's placement of the same frame. Labels keep out of the screen areas
// it is told to keep clear (a banner): a label placed on the screen that would overlap an active
// one is moved down to just below it.
//
// Sleep: a label too far to show, whose target stood still since the last frame and whose point
// lies farther along z than maxDistance (and a margin) from the camera's, leaves the frame's walk:
// the camera cannot come within maxDistance before its z does. It waits in a list sorted by the
// camera z at which it must wake, and wakes, to be placed in that frame, when the camera's z comes
// within reach, its target or its own transform moves (or its target goes), the main camera
// changes, or sleeping is switched off. Until then it stays off the screen, as placing it would
// have left it. Sleeping never allocates: the lists keep room for every label.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/scene/ref.h"
#include "engine/scene/world_system.h"

namespace engine {

class Camera;
class RectTransform;
class WorldLabel;

class WorldLabelSystem final : public WorldSystem {
public:
    ~WorldLabelSystem() override;
    int Order() const override { return 500; }  // before the renderer (1000)
    void OnRender(World& p_world) override;

    void Add(WorldLabel& p_label);
    void Remove(WorldLabel& p_label);
    // Awake and asleep.
    std::size_t labelCount() const { return m_labels.size() + sleeperCount(); }
    std::size_t sleeperCount() const { return m_ahead.size() + m_behind.size(); }
    // Off: every label is placed every frame (the twin for tests); those asleep wake at once.
    void SetSleepAllowed(bool p_allowed);

    // Held weakly: a destroyed area keeps nothing clear; an inactive one neither, while it is.
    void KeepClearOf(RectTransform& p_area);

    // Moves a placed label below the first active area it overlaps, in screen pixels.
    void KeepClear(WorldLabel& p_label) const;

    static constexpr float kClearGap = 12.0f;  // pixels between an area and a label moved below it
    // Beyond maxDistance, the z distance a sleeper keeps from the camera's.
    static constexpr float kSleepMargin = 1.0f;

private:
    bool TrySleep(WorldLabel& p_label, float p_eyeZ);
    void Wake(WorldLabel& p_label);  // one already off its list
    void WakeAll();
    void WakeMoved();
    static void Unwatch(WorldLabel& p_label);
    static bool FartherAhead(const WorldLabel* a, const WorldLabel* b);
    static bool NearerBehind(const WorldLabel* a, const WorldLabel* b);

    std::vector<WorldLabel*> m_labels;  // awake
    std::vector<WorldLabel*> m_ahead;   // by wake z, farthest first: the next to wake is last
    std::vector<WorldLabel*> m_behind;  // by wake z, nearest last
    std::vector<Ref<RectTransform>> m_clearAreas;
    Ref<Camera> m_camera;  // the main camera the sleepers measured from
    std::uint64_t m_farMoves = 0;
    bool m_sleepAllowed = true;
};

}  // namespace engine
