/*
 * Keeps this camera in its world's CameraRigSystem while it is active; no placement is computed
 * here.
 */
#include "engine/render/follow_camera.h"

#include "engine/render/camera_rig_system.h"
#include "engine/render/follow_offset.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(FollowCamera, "engine.FollowCamera")
void FollowCamera::Reflect(TypeBuilder<FollowCamera>& type) {
    type.fields.add("follow", &FollowCamera::follow);
    type.fields.add("lookAt", &FollowCamera::lookAt);
    type.fields.add("priority", &FollowCamera::priority);
}

FollowOffset* FollowCamera::GetFollowOffsetComponent() const { return GetComponent<FollowOffset>(); }

// The rig keeps a raw pointer to this camera, so the Remove in OnDeactivate must match this Add
// before the object goes away.
void FollowCamera::OnActivate() { world().GetSystem<CameraRigSystem>().Add(*this); }
void FollowCamera::OnDeactivate() { world().GetSystem<CameraRigSystem>().Remove(*this); }

}  // namespace engine
