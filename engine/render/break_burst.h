#pragma once
// BreakBurst: plays a burst of pieces where a watched object was, at the frame it goes inactive
// (a wall the whip breaks vanishes; its pieces fly). It sits on an object of its own, outside the
// watched one, with the particle effect it plays; only a change from active to inactive while
// both live sets it off, so a scene that unloads or never shows the object plays nothing.
//
// Between changes it rests: nothing happens until the watched object moves or its activation
// changes, and either rouses it at once (Transform::SetRouser), so it looks again at its own place
// in the frame's updates, exactly when it would have seen the change had it looked every frame.
// A `watched` set to another object while it rests is seen once the old one changes.
#include "engine/math/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {

class ParticleEffect;
class SceneObject;

class BreakBurst : public Behaviour {
    ENGINE_COMPONENT(BreakBurst, Behaviour)

public:
    Ref<SceneObject> watched;
    Ref<ParticleEffect> effect;
    Vector3 offset;  // from the watched object's last position

    bool played() const { return m_played; }
    bool resting() const { return m_resting; }
    bool mayRest = true;  // off: looks every frame (the twin that tests the rest)

    void OnActivate() override;
    void OnDeactivate() override;
    void OnUpdate() override;

private:
    bool m_resting = false;
    bool m_wasActive = false;
    bool m_played = false;
    Vector3 m_lastPosition;
};

}  // namespace engine
