#pragma once
// Billboard: after every frame, turns its object to face the way the main camera faces (its
// forward along the camera's, world up as up), for signs and labels in the world.
//
// The camera is taken when the component is created. A scene may create the sign before its
// camera is active; until a main camera has been found the sign looks for one after each frame
// and otherwise stays as it is.
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"

class Billboard : public engine::Behaviour {
    ENGINE_COMPONENT(Billboard, engine::Behaviour)

protected:
    void OnCreate() override;
    void OnLateUpdate() override;

private:
    void FindMainCamera();

    engine::Ref<engine::Transform> m_mainCam;
    bool m_camFound = false;
};
