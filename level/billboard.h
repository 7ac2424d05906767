#pragma once
// Billboard: after every frame, turns its object to face the way the main camera faces (its
// forward along the camera's, world up as up), for signs and labels in the world.
//
// The camera is taken when the component is created. A scene may create the sign before its
// camera is active; until a main camera has been found the sign looks for one after each frame
// and otherwise stays as it is.
//
// Only a sign within reach of its camera along z turns: as far as the corners of the camera's far
// clip, and kSignSize beyond (BillboardSystem decides, as the frame's late updates begin). A sign
// beyond cannot be on the screen; one coming within reach faces the camera's way in that frame
// as if it had turned all along.
#include <cstdint>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"

class Billboard : public engine::Behaviour {
    ENGINE_COMPONENT(Billboard, engine::Behaviour)

public:
    static constexpr float kSignSize = 20.0f;  // world units a sign's shapes reach from its pivot, and more

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnLateUpdate() override;

private:
    friend class BillboardSystem;
    void FindMainCamera();

    engine::Ref<engine::Transform> m_mainCam;
    bool m_camFound = false;

    // What BillboardSystem keeps of it.
    bool m_resting = false;  // out of reach: its late update is skipped
    enum class Sleep : std::uint8_t { Awake, Ahead, Behind } m_sleep = Sleep::Awake;
    float m_z = 0.0f;             // its z when it fell asleep
    std::uint32_t m_version = 0;  // its transform's change version then
};
