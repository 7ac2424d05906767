#pragma once
// PlayerWhipControl: swings the hair as a whip. A release after a seen press starts a whip when
// it is armed (OnWhipStart); at the clip's hit frame the strike breaks every IBreakable whose
// collider touches the hit box and shows the whip-hit effect at the hair-tip marker; at the
// clip's end the whip re-arms (OnWhipEnd). A hold past the tap window before the hit frame
// cancels the whip, which re-arms at the next release or after WhipCancelCoolDown seconds. The
// finish disarms it.
#include <vector>

#include "engine/events/callback.h"
#include "engine/events/static_event.h"
#include "engine/math/vector3.h"
#include "engine/physics/layers.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"

namespace engine {
class Collider;
}
class PlayerAnimation;

class PlayerWhipControl : public engine::Behaviour {
    ENGINE_COMPONENT(PlayerWhipControl, engine::Behaviour)

public:
    static inline engine::StaticEvent<> OnWhipStart{"PlayerWhipControl.OnWhipStart"};
    static inline engine::StaticEvent<> OnWhipEnd{"PlayerWhipControl.OnWhipEnd"};

    float WhipHitBoxWidth = 2.0f;
    float WhipCancelCoolDown = 1.5f;
    // Never raised.
    engine::Callback<> OnEndSceneWhipPull{"PlayerWhipControl.OnEndSceneWhipPull"};

protected:
    void OnCreate() override;
    void OnActivate() override;

private:
    void OnInputDown();
    void OnInputTap();
    void OnInputHold();
    void OnWhipHit();
    void EndWhip();
    void OnHairLengthUpdate(engine::Vector3 p_pos);
    void OnPlayerEndEnter();
    void AllowWhipAfterCancel();
    void CheckHits();

    engine::Ref<PlayerAnimation> m_playerAnimator;
    bool m_canWhip = true;
    engine::Ref<engine::Transform> m_hairTipEdgeTransform;
    engine::Ref<engine::Transform> m_hairTipControlTransform;
    engine::LayerMask m_hitBoxMask = engine::kNoLayers;
    bool m_isInputDown = false;
    bool m_canCancel = false;
    bool m_isCancelled = false;

    // What the strike found, held by Ref: a Break() may destroy later colliders of the list.
    std::vector<engine::Ref<engine::Collider>> m_hits;
};
