#pragma once
// BlobShadow: a soft dark disc on the ground under its object, so that a figure reads as
// standing on the runway (there are no cast shadows). The disc lies flat at the object's own
// world height + lift (a figure's origin is at its feet) and its radius follows the object's
// horizontal scale.
#include <cstdint>

#include "engine/scene/behaviour.h"

namespace engine {

class BlobShadow : public Behaviour {
    ENGINE_COMPONENT(BlobShadow, Behaviour)

public:
    float radius = 0.5f;    // world units, before the object's scale
    float opacity = 0.35f;  // darkness at the centre, 0..1
    float lift = 0.02f;     // above the object's origin, so it does not fight the ground

    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class RenderSystem;
    std::int32_t m_renderSlot = -1;  // its place in the render system's list, -1 when not listed
};

}  // namespace engine
