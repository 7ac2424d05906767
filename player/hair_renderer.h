#pragma once
// HairRenderer: draws the hair as a line through its joint transforms. The points are written
// at every fixed step, so the line moves in step with the simulated joints.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class LineRenderer;
class Transform;
}  // namespace engine

class HairRenderer : public engine::Behaviour {
    ENGINE_COMPONENT(HairRenderer, engine::Behaviour)

    engine::Ref<engine::LineRenderer> m_lineRenderer;

public:
    std::string LayerName;
    // The number of the layer named LayerName (-1 when no layer has that name); content tools
    // refresh it through RefreshLayer whenever they edit the component. Nothing reads it in play.
    std::int32_t LayerInt = 0;
    std::vector<engine::Ref<engine::Transform>> m_hairJoints;  // the line's points, in order

    void RefreshLayer();

    void OnFixedUpdate() override;
};
