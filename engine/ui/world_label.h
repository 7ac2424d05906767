#pragma once
// WorldLabel: keeps a screen-canvas UI object (a text, an image) over a point of the world, as
// the main camera sees it: the pivot goes to the screen point of target + offset. While the point
// is behind the camera, farther from it than maxDistance (when above 0), or there is no main
// camera or target, the object is moved off the screen.
// Placed in the render phase, after the cameras have moved (WorldLabelSystem), which lets a label
// far out of reach sleep: its target, offset and maxDistance are read again when it wakes.
#include <cstdint>

#include "engine/math/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {

class Camera;
class Transform;

class WorldLabel : public Behaviour {
    ENGINE_COMPONENT(WorldLabel, Behaviour)

public:
    static constexpr float kOffScreen = -100000.0f;

    Ref<Transform> target;
    Vector3 offset;            // world units from the target
    float maxDistance = 0.0f;  // beyond it the label is not shown; 0: any distance

    enum class Placement { OnScreen, OffScreen, TooFar };
    // Moves the object to where p_camera (the main camera, or none) shows the point now.
    Placement Place(const Camera* p_camera);

    void OnActivate() override;
    void OnDeactivate() override;

private:
    friend class WorldLabelSystem;
    // SetPosition, unless the transform has not changed since it was given this very position
    // (the same inputs give the same local values: a far label off the screen stays put for free).
    void Put(Vector3 p_world);
    Vector3 m_put;
    std::uint32_t m_putVersion = 0;  // the transform's change version after the last Put

    // What WorldLabelSystem knows of it while it sleeps.
    Vector3 m_at;                       // target + offset at the last placement
    std::uint32_t m_targetVersion = 0;  // the target's change version then
    std::uint32_t m_lastTargetVersion = 0;
    Ref<Transform> m_watched;  // the target it sleeps on
    float m_wakeZ = 0.0f;
    enum class Sleep : std::uint8_t { Awake, Ahead, Behind } m_sleep = Sleep::Awake;
};

}  // namespace engine
