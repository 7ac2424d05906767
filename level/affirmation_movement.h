#pragma once
// AffirmationMovement: floats its object straight up by MaxHeight, once, each time it becomes
// active (an affirmation effect rising as it appears). The target height is taken at activation:
// an object moved right after (as a pooled effect is placed) rises from wherever it is put to
// that height, or not at all if put above it. It ends at most one frame's rise above the target
// and stays there. A MoveSpeed not above 0 could never get there: the object then stays put.
#include "engine/scene/behaviour.h"
#include "engine/scene/routine.h"

class AffirmationMovement : public engine::Behaviour {
    ENGINE_COMPONENT(AffirmationMovement, engine::Behaviour)

public:
    float MaxHeight = 2.0f;  // world units
    float MoveSpeed = 2.0f;  // world units per second

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    engine::Routine MoveAffirmation();
};
