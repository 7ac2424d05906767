#pragma once
#include "engine/events/static_event.h"
#include "engine/scene/behaviour.h"

class GameStartUIController : public engine::Behaviour {
    ENGINE_COMPONENT(GameStartUIController, engine::Behaviour)

public:
    static inline engine::StaticEvent<> OnGameStart{"GameStartUIController.OnGameStart"};
};
