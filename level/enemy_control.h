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
// Beyond kWalkRange from the main camera (past the fog, where nobody sees it) an enemy walks
// unseen: the walk goes on frame by frame in its own fields, with the same arithmetic as in view,
// and only writing the transform (with its figure and collider below it) waits until the enemy is
// back in range; so an enemy the player reaches stands exactly where it would had it been in view
// all along, and a long level saves the moves of everything past the fog. A break or a
// deactivation while unseen first puts the enemy where its walk has it. Without a main camera
// every enemy is in view.
//
// An unseen enemy whose whole path (the start and its walk points) lies farther along z than
// kWalkRange and a margin from the main camera sleeps (see RoutineSleepers): its walk leaves
// the routine pass, and on waking replays the frames it missed with the same steps.
//
// Farther still, beyond kStandRange along z from the main camera's z (as the routine pass
// records it), an enemy's walk waits: it stands where its walk had it until the camera comes
// nearer, so a long level's far enemies cost nothing even to catch up. The shipped level is
// shorter than that range, so there every enemy walks from the start.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/i_breakable.h"
#include "engine/events/static_event.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"
#include "engine/scene/transform.h"
#include "level/routine_sleeper.h"
#include "level/walk_point.h"

namespace engine {
class Camera;
class Collider;
}  // namespace engine
class MenAnimation;

class EnemyControl : public engine::Behaviour, public IBreakable, public RoutineSleeper {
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
    // Whether the walk's place is to be shown: within kWalkRange of the main camera, or no camera.
    bool InView();
    // Writes the walk's place to the transform when in view (the rotation only when it changed
    // or was not shown yet).
    void ShowWalk(bool p_turned);
    // Puts the enemy where its walk has it, in view or not.
    void CatchUp();
    // Where a walk begins: the start, the first leg not yet chosen, the path's z range.
    void BeginWalk();
    // One frame of the walk by p_dt; replayed frames are unseen. False once the walk is over.
    bool StepWalk(float p_dt, bool p_replay);
    // After a frame's step: parks the walk while its whole path is out of reach of the camera.
    bool TrySleep();

    void ReplaySteps(const Missed& p_missed) override;
    // Whether the walk goes on in a frame whose main camera stood at p_eyeZ (see kStandRange).
    bool WalksAt(float p_eyeZ) const;
    engine::Behaviour& sleeperBehaviour() override { return *this; }

    engine::Ref<MenAnimation> m_manAnim;
    engine::Ref<engine::Collider> m_collider;
    engine::Ref<engine::Camera> m_viewer;  // the main camera the enemy last measured from
    // Where the walk has the enemy, and whether the transform shows it.
    engine::Vector3 m_walkPosition;
    engine::Quaternion m_walkRotation;
    bool m_positionShown = true;
    bool m_rotationShown = true;
    bool m_isDead = false;
    float m_moveSpeed = 5.0f;                              // units per second
    float m_rotSpeed = 50.0f;                              // degrees per second
    engine::Ref<engine::Transform> m_walkingTargetParent;  // level authoring only
    // The walk between frames.
    engine::Vector3 m_startPos;
    engine::Vector3 m_legStart;
    engine::Vector3 m_target;
    std::size_t m_leg = 0;  // the leg counter, kept reduced modulo the path's length
    float m_travelTime = 0.0f;
    float m_legClock = 0.0f;
    bool m_inLeg = false;
    bool m_walkOver = false;  // a replay found the walk over
    float m_lowZ = 0.0f;      // the z range of the start and the walk points
    float m_highZ = 0.0f;
    std::vector<WalkPoint> walkPositions;
};
