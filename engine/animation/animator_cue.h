#pragma once
// AnimatorCue: sets a trigger on another object's animator each time it becomes active, so that
// content which can only switch objects on (a timeline's activation track) can start an animation
// elsewhere: an end scene cueing the player's victory pose.
#include <string>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {

class Animator;

class AnimatorCue : public Behaviour {
    ENGINE_COMPONENT(AnimatorCue, Behaviour)

public:
    Ref<Animator> animator;
    std::string trigger;

    void OnActivate() override;
};

}  // namespace engine
