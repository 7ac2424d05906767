#pragma once
// EndingAreaTrigger: the finish volume. Each collider tagged "Player" that enters it raises
// OnPlayerEnter; there is no once-only guard (the player crosses it once per run).
#include "engine/events/static_event.h"
#include "engine/scene/behaviour.h"

class EndingAreaTrigger : public engine::Behaviour {
    ENGINE_COMPONENT(EndingAreaTrigger, engine::Behaviour)

public:
    static inline engine::StaticEvent<> OnPlayerEnter{"EndingAreaTrigger.OnPlayerEnter"};

    void OnTriggerEnter(engine::Collider& other) override;
};
