/*
 * Turns a sign with the main camera in its late update, while BillboardSystem, joined on
 * activation, decides whether that update runs.
 */
#include "level/billboard.h"

#include "engine/render/camera.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/world.h"
#include "level/billboard_system.h"

ENGINE_DEFINE_COMPONENT(Billboard, "Billboard")
void Billboard::Reflect(engine::TypeBuilder<Billboard>&) {}

void Billboard::OnCreate() { FindMainCamera(); }

void Billboard::OnActivate() { world().GetSystem<BillboardSystem>().Add(*this); }

void Billboard::OnDeactivate() { world().GetSystem<BillboardSystem>().Remove(*this); }

void Billboard::FindMainCamera() {
    if (engine::Camera* cam = engine::Camera::main()) {
        m_mainCam = &cam->transform();
        m_camFound = true;
    }
}

void Billboard::OnLateUpdate() {
    // m_camFound stays set once a camera was found, so a lost one is not replaced.
    if (!m_camFound) FindMainCamera();
    const engine::Transform* cam = m_mainCam.get();
    if (!cam) return;  // the camera taken at creation is gone
    // Aims along the camera's direction, not at its position.
    transform().LookAt(transform().position() + cam->forward(), engine::Vector3::Up());
}
