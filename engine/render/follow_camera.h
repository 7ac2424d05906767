#pragma once
// FollowCamera: a virtual camera. It drives no view itself: the camera rig (CameraRigSystem)
// places the main camera where the live follow camera says, after every frame's late update.
// The live one is the active, enabled follow camera of highest priority (on a tie, the one that
// became active last).
//
// Placement: at the follow target's position plus the FollowOffset on this object (the target's
// position alone without one), turned to look at the lookAt target, else at the follow target.
// Without a follow target the camera takes this object's own position; without either target it
// keeps this object's rotation too. This object's transform is moved along with the camera.
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {

class FollowOffset;
class Transform;

class FollowCamera : public Behaviour {
    ENGINE_COMPONENT(FollowCamera, Behaviour)

public:
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    int priority = 10;

    // The follow-offset component on this object; null when it has none.
    FollowOffset* GetFollowOffsetComponent() const;

    void OnActivate() override;
    void OnDeactivate() override;
};

}  // namespace engine
