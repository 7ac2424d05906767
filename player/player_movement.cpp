/*
 * Moves the player from input events during the run and from a routine after the finish. m_canMove
 * and m_isWhipping gate both input handlers, while m_isMoving remembers whether the run animation
 * has been started. Crossing the finish line closes the input gate and starts the walk to the end
 * spot. The arrival event is what lets the hair control choose and play the end scene.
 */
#include "player/player_movement.h"

#include "engine/math/mathf.h"
#include "engine/math/vector3.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/services/log.h"
#include "level/end_scene_director_controller.h"
#include "level/ending_area_trigger.h"
#include "player/player_animation.h"
#include "player/player_ui_control.h"
#include "player/player_whip_control.h"

ENGINE_DEFINE_COMPONENT(PlayerMovement, "PlayerMovement")
void PlayerMovement::Reflect(engine::TypeBuilder<PlayerMovement>& type) {
    type.fields.add("m_movementSpeed", &PlayerMovement::m_movementSpeed);
    type.fields.add("m_runwayLowerLimit", &PlayerMovement::m_runwayLowerLimit);
    type.fields.add("m_runwayUpperLimit", &PlayerMovement::m_runwayUpperLimit);
}

void PlayerMovement::OnCreate() {
    m_playerAnimation = GetComponentInChildren<PlayerAnimation>();
    if (!m_playerAnimation)
        engine::Log::Error("PlayerMovement finds no PlayerAnimation on its object or below it", name());
    m_canMove = true;
    m_isMoving = false;
    m_isWhipping = false;
}

void PlayerMovement::OnActivate() {
    // The end of a whip comes from the player's own animation object, so this subscription needs
    // the component found in OnCreate.
    if (PlayerAnimation* animation = m_playerAnimation.get())
        Listen<&PlayerMovement::OnWhipEnd>(animation->OnWhipEnd, *animation);
    Listen<&PlayerMovement::OnWhipStart>(PlayerWhipControl::OnWhipStart);
    Listen<&PlayerMovement::OnMoveStart>(PlayerUIControl::OnMoveStart);
    Listen<&PlayerMovement::OnInputHold>(PlayerUIControl::OnInputHold);
    Listen<&PlayerMovement::OnInputDrag>(PlayerUIControl::OnInputDrag);
    Listen<&PlayerMovement::OnPlayerEndEnter>(EndingAreaTrigger::OnPlayerEnter);
    Listen<&PlayerMovement::OnMoveInputRelease>(PlayerUIControl::OnMoveInputRelease);
}

void PlayerMovement::OnMoveStart() {}

void PlayerMovement::OnInputHold() {
    if (!m_canMove || m_isWhipping) return;
    // Holds arrive every frame, so the animation is started only on the first one after a stop.
    if (!m_isMoving)
        if (PlayerAnimation* animation = m_playerAnimation.get()) animation->PlayMoveAnimation();
    m_isMoving = true;
    MovePlayer();
}

void PlayerMovement::OnInputDrag(float p_horizontalMovement) {
    if (!m_canMove || m_isWhipping) return;
    MovePlayerLateral(p_horizontalMovement);
}

void PlayerMovement::OnMoveInputRelease() {
    if (PlayerAnimation* animation = m_playerAnimation.get()) animation->StopMoveAnimation();
    m_isMoving = false;
}

void PlayerMovement::OnWhipStart() {
    m_canMove = false;
    m_isWhipping = true;
}

void PlayerMovement::OnWhipEnd() {
    m_canMove = true;
    m_isWhipping = false;
}

void PlayerMovement::OnPlayerEndEnter() {
    m_canMove = false;
    m_isMoving = false;
    // The player may cross the line with the run animation stopped, and the walk needs it playing.
    if (PlayerAnimation* animation = m_playerAnimation.get()) animation->PlayMoveAnimation();
    StartRoutine(MovePlayerToEndPos());
}

void PlayerMovement::MovePlayer() {
    // Scaling by frame time keeps the speed independent of frame rate: at 3 units per second, a
    // 0.02 s frame moves 0.06 units.
    transform().Translate(engine::Vector3::Forward() * m_movementSpeed * engine::Time::deltaTime());
}

void PlayerMovement::MovePlayerLateral(float p_horizontalMovement) {
    engine::Vector3 position = transform().position();
    const float width = engine::Mathf::Abs(m_runwayUpperLimit - m_runwayLowerLimit);
    // With limits -3 and 3 the width is 6, so a drag of 0.1 moves 6 x 0.1 x 2 = 1.2 units. From x
    // = 2.5 that would reach 3.7 and is held at 3. A drag of 0.5 crosses the whole runway.
    position.x =
        engine::Mathf::Clamp(position.x + width * p_horizontalMovement * 2.0f, m_runwayLowerLimit, m_runwayUpperLimit);
    transform().SetPosition(position);
}

engine::Routine PlayerMovement::MovePlayerToEndPos() {
    const engine::Vector3 start = transform().position();
    // Starting with the current position as target gives a missing controller a travel time of 0,
    // so the arrival is still raised.
    engine::Vector3 target = start;
    if (EndSceneDirectorController* director = EndSceneDirectorController::instance()) {
        const engine::Vector3 endSpot = director->EndScenePos();
        target = {endSpot.x, start.y, endSpot.z};  // the player keeps its height
    } else {
        engine::Log::Error("PlayerMovement: no end-scene controller to walk to; the player stays", name());
    }
    // At the default speed this is 2.1 units per second, so 6.3 units take 3 seconds.
    const float walkSpeed = m_movementSpeed * 0.7f;
    // Already at the end spot (or a speed that cannot get there: zero or negative): the fraction
    // elapsed / travel time would be undefined, so stand on the target and arrive at once.
    const float travelTime = walkSpeed > 0.0f ? engine::Vector3::Distance(start, target) / walkSpeed : 0.0f;
    // Written as a negated test so that a travel time that is not a number also takes this branch.
    if (!(travelTime > 0.0f)) {
        transform().SetPosition(target);
    } else {
        // Stops at the last step whose elapsed time was within the travel time: up to one frame
        // short of the target, never past it.
        float elapsed = 0.0f;
        while (elapsed <= travelTime) {
            transform().SetPosition(start + (target - start) * engine::Mathf::Clamp01(elapsed / travelTime));
            elapsed += engine::Time::deltaTime();
            co_await engine::NextFrame{};
        }
    }
    if (PlayerAnimation* animation = m_playerAnimation.get()) animation->StopMoveAnimation();
    // Reached by both branches, after the run animation has been told to stop, so listeners start
    // the end scene with the walk over.
    OnPlayerReachEndScenePosition.Raise();
}
