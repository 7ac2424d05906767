#pragma once
// WorldLabelSystem: places the active world labels once a frame, early in the render phase, so
// that they follow the camera's placement of the same frame. Labels keep out of the screen areas
// it is told to keep clear (a banner): a label that would overlap an active one is moved down to
// just below it.
#include <vector>

#include "engine/scene/ref.h"
#include "engine/scene/world_system.h"

namespace engine {

class RectTransform;
class WorldLabel;

class WorldLabelSystem final : public WorldSystem {
public:
    int Order() const override { return 500; }  // before the renderer (1000)
    void OnRender(World& p_world) override;

    void Add(WorldLabel& p_label);
    void Remove(WorldLabel& p_label);
    std::size_t labelCount() const { return m_labels.size(); }

    // Held weakly: a destroyed area keeps nothing clear; an inactive one neither, while it is.
    void KeepClearOf(RectTransform& p_area);

    // Moves a placed label below the first active area it overlaps, in screen pixels.
    void KeepClear(WorldLabel& p_label) const;

    static constexpr float kClearGap = 12.0f;  // pixels between an area and a label moved below it

private:
    std::vector<WorldLabel*> m_labels;
    std::vector<Ref<RectTransform>> m_clearAreas;
};

}  // namespace engine
