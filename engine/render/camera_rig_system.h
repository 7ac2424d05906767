#pragma once
// CameraRigSystem: after every frame's late update, places the main camera as the live follow
// camera says (see follow_camera.h), at once, with no damping. Does nothing without a main
// camera or an active follow camera.
#include <vector>

#include "engine/scene/world_system.h"

namespace engine {

class FollowCamera;

class CameraRigSystem final : public WorldSystem {
public:
    void OnAfterLateUpdate(World& p_world) override;

    // The live follow camera, or null.
    FollowCamera* live() const;

    // Called by follow cameras from OnActivate / OnDeactivate.
    void Add(FollowCamera& p_camera);
    void Remove(FollowCamera& p_camera);

private:
    std::vector<FollowCamera*> m_cameras;  // in the order they became active
};

}  // namespace engine
