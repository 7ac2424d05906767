#include "player/player_ui_control.h"

#include "core/game_settings.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/services/log.h"

ENGINE_DEFINE_COMPONENT(PlayerUIControl, "PlayerUIControl")
void PlayerUIControl::Reflect(engine::TypeBuilder<PlayerUIControl>& type) {
    type.methods.add("DisalbeTap", &PlayerUIControl::DisalbeTap);
}

void PlayerUIControl::OnPointerDown(engine::PointerEventData& eventData) {
    m_startPos = eventData.position;
    m_isDown = true;
    m_canTap = true;
    OnInputDown.Raise();
    // instance() makes a temporary settings object when the level has none; only a failure to
    // make one leaves it empty, and then the settings' code default applies.
    constexpr float kDefaultTapTime = 0.2f;
    const GameSettings* settings = GameSettings::instance();
    Invoke("DisalbeTap", settings ? settings->TapTime : kDefaultTapTime);
    StartRoutine(InputHold());
}

void PlayerUIControl::DisalbeTap() { m_canTap = false; }

engine::Routine PlayerUIControl::InputHold() {
    while (m_canTap) co_await engine::NextFrame{};
    OnMoveStart.Raise();
    while (m_isDown) {
        OnInputHold.Raise();
        co_await engine::NextFrame{};
    }
}

void PlayerUIControl::OnDrag(engine::PointerEventData& eventData) {
    if (!OnInputDrag.HasHandlers()) return;
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) {
        if (!m_reportedNoCamera)
            engine::Log::Error("PlayerUIControl: no camera tagged \"MainCamera\" to measure drags; drags are ignored",
                               name());
        m_reportedNoCamera = true;
        return;
    }
    // A share of the play's width, not of the screen's: a wider screen shows more at the sides
    // but the same drag must steer the same.
    const float playShare = engine::Screen::playArea().width / static_cast<float>(engine::Screen::width());
    const float width = camera->pixelRect().width * playShare;
    OnInputDrag.Raise(width > 0.0f ? eventData.delta.x / width : 0.0f);
}

void PlayerUIControl::OnPointerUp(engine::PointerEventData& eventData) {
    m_isDown = false;
    CancelInvoke("DisalbeTap");
    StopAllRoutines();
    // A touch the system took away stops the run but is no lift of the finger: no tap, so no whip.
    if (!eventData.cancelled) OnInputTap.Raise();
    OnMoveInputRelease.Raise();
}
