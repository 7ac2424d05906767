#pragma once
// MenAnimation: the standing pose of a figure ("poseIndex" on its animator, set each time it
// becomes active) and its fall ("fall" trigger).
#include <cstdint>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Animator;
}

class MenAnimation : public engine::Behaviour {
    ENGINE_COMPONENT(MenAnimation, engine::Behaviour)

public:
    // The poses the figure's animation controller knows; the value is the "poseIndex".
    enum class MenPose : std::int32_t {
        EnemyTPose = 0,
        EnemyPointLeft = 1,
        EnemyPointRight = 2,
        EnemyHips = 3,
        ManStand = 4,
        ManCrossLegs = 5,
        ManSeductiveHips = 6,
        ManBouncer = 7,
        ManNeckTie = 8,
        ManPeace = 9,
    };

    MenPose Pose = MenPose::ManStand;

    void PlayFallAnim();

protected:
    void OnCreate() override;
    void OnActivate() override;

private:
    // The animator taken when created; looked up again while none was found (an animator added
    // to the object after this component). Null when the object has none.
    engine::Animator* animator();

    engine::Ref<engine::Animator> m_animator;
};
