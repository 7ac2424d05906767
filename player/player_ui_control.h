#pragma once
// PlayerUIControl: the touch reader on the screen-covering input surface. Turns pointer down,
// drag and up into the game's input events: a press (OnInputDown), a hold that starts once the
// tap window (GameSettings.TapTime) has passed (OnMoveStart, then OnInputHold every frame), a
// sideways drag in viewport units of the main camera (OnInputDrag) and a release (OnInputTap,
// then OnMoveInputRelease). Pointers are not told apart: every press and release counts.
#include <cstdint>

#include "engine/events/static_event.h"
#include "engine/math/vector2.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/routine.h"
#include "engine/ui/pointer_handlers.h"

class PlayerUIControl : public engine::Behaviour,
                        public engine::IPointerDownHandler,
                        public engine::IDragHandler,
                        public engine::IPointerUpHandler {
    ENGINE_COMPONENT(PlayerUIControl, engine::Behaviour)

public:
    static inline engine::StaticEvent<> OnInputDown{"PlayerUIControl.OnInputDown"};
    static inline engine::StaticEvent<> OnMoveStart{"PlayerUIControl.OnMoveStart"};
    static inline engine::StaticEvent<> OnInputHold{"PlayerUIControl.OnInputHold"};
    static inline engine::StaticEvent<float> OnInputDrag{"PlayerUIControl.OnInputDrag"};
    static inline engine::StaticEvent<> OnInputTap{"PlayerUIControl.OnInputTap"};
    static inline engine::StaticEvent<> OnMoveInputRelease{"PlayerUIControl.OnMoveInputRelease"};
    static inline engine::StaticEvent<std::int32_t> OnShowTutorial{"PlayerUIControl.OnShowTutorial"};

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

private:
    // The delayed call that closes the tap window.
    void DisalbeTap();
    // Waits out the tap window, then raises OnMoveStart and OnInputHold every frame while down.
    engine::Routine InputHold();

    engine::Vector2 m_startPos;
    bool m_isDown = false;
    bool m_canTap = false;
    float m_tapTime = 0.0f;
    bool m_reportedNoCamera = false;
};
