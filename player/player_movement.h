#pragma once
// PlayerMovement: the runner. While the finger is held past the tap window it runs the player
// along world +z at m_movementSpeed; each drag moves it sideways within the runway limits; while
// a whip is in progress it ignores both. At the finish it stops taking input, walks the player
// to the end spot at 0.7 times its speed and raises OnPlayerReachEndScenePosition on arrival.
// Positions are written directly; nothing is moved by physics.
#include "engine/events/static_event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"

class PlayerAnimation;

class PlayerMovement : public engine::Behaviour {
    ENGINE_COMPONENT(PlayerMovement, engine::Behaviour)

public:
    static inline engine::StaticEvent<> OnPlayerReachEndScenePosition{"PlayerMovement.OnPlayerReachEndScenePosition"};

protected:
    void OnCreate() override;
    void OnActivate() override;

private:
    // Handlers of the subscriptions made while active.
    void OnMoveStart();
    void OnInputHold();
    void OnInputDrag(float p_horizontalMovement);
    void OnMoveInputRelease();
    void OnWhipStart();
    void OnWhipEnd();
    void OnPlayerEndEnter();

    void MovePlayer();
    void MovePlayerLateral(float p_horizontalMovement);
    engine::Routine MovePlayerToEndPos();

    float m_movementSpeed = 3.0f;
    float m_runwayLowerLimit = -3.0f;
    float m_runwayUpperLimit = 3.0f;

    engine::Ref<PlayerAnimation> m_playerAnimation;
    bool m_canMove = true;
    bool m_isMoving = false;
    bool m_isWhipping = false;
};
