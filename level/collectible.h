#pragma once
// Collectible: a pickup on the runway. The player's pickup trigger passes the pickup's data on,
// then calls OnPickUp.
#include "engine/scene/behaviour.h"

class Collectible : public engine::Behaviour {
    ENGINE_COMPONENT(Collectible, engine::Behaviour)

public:
    virtual void OnPickUp() = 0;

protected:
    // What every pickup does when taken: a sparkle at its position, then its object goes inactive
    // for the rest of the scene's life.
    void SparkleAndLeave();
};
