/*
 * Places the main camera from the follow camera with the highest priority, once late updates are
 * done. Follow cameras are kept in the order they were added, which decides ties, and the chosen
 * one is moved along with the real camera. If either camera is lacking, nothing moves.
 */
#include "engine/render/camera_rig_system.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/render/follow_camera.h"
#include "engine/render/follow_offset.h"
#include "engine/scene/transform.h"

namespace engine {

// Adding twice keeps the first place. The list holds plain pointers, so a camera must be removed
// before it is destroyed.
void CameraRigSystem::Add(FollowCamera& p_camera) {
    if (std::find(m_cameras.begin(), m_cameras.end(), &p_camera) == m_cameras.end()) m_cameras.push_back(&p_camera);
}

void CameraRigSystem::Remove(FollowCamera& p_camera) {
    m_cameras.erase(std::remove(m_cameras.begin(), m_cameras.end(), &p_camera), m_cameras.end());
}

FollowCamera* CameraRigSystem::live() const {
    FollowCamera* best = nullptr;
    // Priorities 10, 20, 20 select the third.
    for (FollowCamera* c : m_cameras)
        if (!best || c->priority >= best->priority) best = c;  // ties: the later one
    return best;
}

void CameraRigSystem::OnAfterLateUpdate(World& p_world) {
    FollowCamera* vcam = live();
    Camera* cam = Camera::main(p_world);
    if (!vcam || !cam) return;

    Transform& self = vcam->transform();
    const Transform* follow = vcam->follow.get();
    const Transform* look = vcam->lookAt.get();
    if (!look) look = follow;

    Vector3 position = self.position();
    if (follow) {
        const FollowOffset* offset = vcam->GetFollowOffsetComponent();
        position = follow->position() + (offset ? offset->followOffset() : Vector3::Zero());
    }
    Quaternion rotation = self.rotation();
    if (look) {
        // The aim is taken from the new position, so the position must be settled first.
        const Vector3 toTarget = look->position() - position;
        // Standing on the target leaves the rotation as it was.
        if (toTarget.sqrMagnitude() > 0.0f) rotation = Quaternion::LookRotation(toTarget, Vector3::Up());
    }
    self.SetPositionAndRotation(position, rotation);
    Transform& camTransform = cam->transform();
    if (&camTransform != &self) camTransform.SetPositionAndRotation(position, rotation);
}

}  // namespace engine
