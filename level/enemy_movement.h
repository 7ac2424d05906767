#pragma once
// EnemyMovement: carried by enemy content; does nothing at any moment of its life.
#include "engine/scene/behaviour.h"

class EnemyMovement : public engine::Behaviour {
    ENGINE_COMPONENT(EnemyMovement, engine::Behaviour)
};
