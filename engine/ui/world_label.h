#pragma once
// WorldLabel: keeps a screen-canvas UI object (a text, an image) over a point of the world, as
// the main camera sees it: the pivot goes to the screen point of target + offset. While the point
// is behind the camera, farther from it than maxDistance (when above 0), or there is no main
// camera or target, the object is moved off the screen.
// Placed in the render phase, after the cameras have moved (WorldLabelSystem).
#include <cstdint>

#include "engine/math/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {

class Transform;

class WorldLabel : public Behaviour {
    ENGINE_COMPONENT(WorldLabel, Behaviour)

public:
    static constexpr float kOffScreen = -100000.0f;

    Ref<Transform> target;
    Vector3 offset;            // world units from the target
    float maxDistance = 0.0f;  // beyond it the label is not shown; 0: any distance

    // Moves the object to where the main camera shows the point now.
    void Place();

    void OnActivate() override;
    void OnDeactivate() override;

private:
    // SetPosition, unless the transform has not changed since it was given this very position
    // (the same inputs give the same local values: a far label off the screen stays put for free).
    void Put(Vector3 p_world);
    Vector3 m_put;
    std::uint32_t m_putVersion = 0;  // the transform's change version after the last Put
};

}  // namespace engine
