#pragma once
// GameStartUIController: the start screen shown at launch. Its button hides the screen, loads
// the level scene "Game_Scene" and reports the start of level 1.
#include "engine/events/static_event.h"
#include "engine/scene/ref.h"
#include "ui/framework/mvc_ui_controller.h"
#include "ui/game_start_ui_model.h"
#include "ui/game_start_ui_view.h"

class GameStartUIController : public Tobrisk::UI::MVCUIController, public Velmora::UI::GameStartUIView::IListener {
    ENGINE_COMPONENT(GameStartUIController, Tobrisk::UI::MVCUIController)

public:
    // Raised only by LoadGame, which nothing calls; nothing handles it.
    static inline engine::StaticEvent<> OnGameStart{"GameStartUIController.OnGameStart"};

    void InstantiateUI() override;
    // The start button: hide, load "Game_Scene", report the start.
    void OnStartGameClicked() override;

protected:
    void OnStart() override;

private:
    // Creation callback: keep the view, listen to it, show the screen with a clear cover.
    void OnViewCreated(Velmora::UI::GameStartUIView& p_view);
    void LoadGame();

    engine::Ref<Velmora::UI::GameStartUIModel> m_gameStartUIModel;
    engine::Ref<Velmora::UI::GameStartUIView> m_gameStartUIView;
};
