#pragma once
// WorldLabelSystem: places the active world labels once a frame, early in the render phase, so
// that they follow the camera's placement of the same frame.
#include <vector>

#include "engine/scene/world_system.h"

namespace engine {

class WorldLabel;

class WorldLabelSystem final : public WorldSystem {
public:
    int Order() const override { return 500; }  // before the renderer (1000)
    void OnRender(World& p_world) override;

    void Add(WorldLabel& p_label);
    void Remove(WorldLabel& p_label);
    std::size_t labelCount() const { return m_labels.size(); }

private:
    std::vector<WorldLabel*> m_labels;
};

}  // namespace engine
