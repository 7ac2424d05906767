#pragma once
#include "engine/events/static_event.h"
#include "engine/scene/behaviour.h"

class PostGameUIController : public engine::Behaviour {
    ENGINE_COMPONENT(PostGameUIController, engine::Behaviour)

public:
    static inline engine::StaticEvent<> OnNextLevel{"PostGameUIController.OnNextLevel"};
    static inline engine::StaticEvent<> OnLevelRestart{"PostGameUIController.OnLevelRestart"};
};
