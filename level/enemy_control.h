#pragma once
// EnemyControl: an enemy on the runway. While alive it walks its looping path of walk points
// (offsets from where it stood when it became active); struck by the whip it falls where it
// stands, stops being an obstacle (its collider is disabled), shows two effects and announces
// CoinsCount coins one unit above its position. A dead enemy stays dead for the scene's life.
//
// Walking, leg by leg: the target is the recorded start + walkPositions[leg counter mod count];
// the leg takes distance / m_moveSpeed seconds, the enemy is placed along it by the clamped
// fraction of its leg clock, turns towards the target (at most m_rotSpeed degrees per second)
// while it faces more than about 8.1 degrees away (dot product 0.99 or less), and goes on to the
// next leg in the frame its clock passes the travel time.
//
// Two cases where that rule has no answer:
// - A leg of zero length (consecutive points at one place, a single point at offset zero) has no
//   direction and no travel time: it is reached at once (the enemy is put on the target and does
//   not turn), and the next leg begins one frame later. So a path of identical points costs one
//   leg per frame and can never spin within a frame. Legs under a millimetre count as zero
//   length: their direction is rounding noise that would turn the enemy on the spot.
// - A speed that is not above 0 cannot cover a leg: the enemy stands where it is, in its pose,
//   and the walk looks again each frame (a speed set above 0 later resumes it).
//
// An enemy more than 40 units from the main camera holds its walk where it stands (mid-leg,
// its leg clock stopped) and looks again after a nap as long as the camera would need to come
// that close at 20 units a second (0.1 to 2 s); so a long level costs per frame only what is near
// the view. Without a main camera every enemy walks.
#include <cstdint>
#include <vector>

#include "core/i_breakable.h"
#include "engine/events/static_event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"
#include "engine/scene/transform.h"
#include "level/walk_point.h"

namespace engine {
class Camera;
class Collider;
}
class MenAnimation;

class EnemyControl : public engine::Behaviour, public IBreakable {
    ENGINE_COMPONENT(EnemyControl, engine::Behaviour)

public:
    static inline engine::StaticEvent<> OnEnemyKill{"EnemyControl.OnEnemyKill"};

    std::int32_t CoinsCount = 4;

    // Knocks the enemy out; does nothing once it is dead.
    void Break() override;
    // The walk; started each time the enemy becomes active with a non-empty path.
    engine::Routine MoveEnemy();

    bool isDead() const { return m_isDead; }

protected:
    void OnCreate() override;
    void OnActivate() override;
    // Ends the walk also when only this component is disabled, so that enabling it again (which
    // starts a fresh walk) never leaves two walks pulling at the enemy.
    void OnDeactivate() override;

private:
    void KillEnemy();
    // 0 while the walk may go on; else how long to sleep before looking again.
    float FarNap();

    engine::Ref<MenAnimation> m_manAnim;
    engine::Ref<engine::Collider> m_collider;
    engine::Ref<engine::Camera> m_viewer;  // the main camera the enemy last measured from
    bool m_isDead = false;
    float m_moveSpeed = 5.0f;  // units per second
    float m_rotSpeed = 50.0f;  // degrees per second
    engine::Ref<engine::Transform> m_walkingTargetParent;  // level authoring only
    std::vector<WalkPoint> walkPositions;
};
