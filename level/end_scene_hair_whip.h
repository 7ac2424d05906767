#pragma once
// EndSceneHairWhip: makes the player's own hair the whip of the end scene. The end-scene
// timelines animate a "Whip N" object per multiplier man (active while its scene plays, its
// scale z growing as the lash flies out, its rotation drooping it when it falls short); each
// holds a "Tip" child at the man. While one of `whips` is active, every strand of `strands` is
// pulled toward that tip and lengthened so that the part the hair's fill shows ends there: the
// hair streams out to the man and stays behind the runner when she turns to the camera.
// It only changes how the strands are drawn; nothing of the game reads them.
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class RopeStrand;
class Transform;
}  // namespace engine

class EndSceneHairWhip : public engine::Behaviour {
    ENGINE_COMPONENT(EndSceneHairWhip, engine::Behaviour)

public:
    std::vector<engine::Ref<engine::RopeStrand>> strands;
    std::vector<engine::Ref<engine::Transform>> whips;  // "Whip 0".."Whip 5", each with a "Tip" child
    float fullFill = 20.0f;                             // the strands' fill at full length
    float shortestShare = 0.05f;                        // below this shown share the strands are not stretched further
    float lashWidth = 0.2f;  // strand width while lashing: seen end-on from behind, they thin out

    // The whip now steering the hair, -1 when none.
    int activeWhip() const { return m_active; }

    void OnLateUpdate() override;

private:
    int m_active = -1;
};
