#pragma once
// PostGameUIController: the result screen. Waits hidden until the end scene has finished, then
// shows the victory or defeat splash and reports the outcome of level 1; either button reports
// a new start, restarts the background music and reloads "Game_Scene".
#include "engine/events/static_event.h"
#include "engine/scene/ref.h"
#include "ui/framework/mvc_ui_controller.h"
#include "ui/post_game_ui_model.h"
#include "ui/post_game_ui_view.h"

class PostGameUIController : public Tobrisk::UI::MVCUIController, public Velmora::UI::PostGameUIView::IListener {
    ENGINE_COMPONENT(PostGameUIController, Tobrisk::UI::MVCUIController)

public:
    // Declared for listeners of a move to the next level and of a restart; this screen raises
    // neither (its buttons reload the scene instead).
    static inline engine::StaticEvent<> OnNextLevel{"PostGameUIController.OnNextLevel"};
    static inline engine::StaticEvent<> OnLevelRestart{"PostGameUIController.OnLevelRestart"};

    void InstantiateUI() override;
    void OnNextLevelClick() override;
    void OnRestartLevelClick() override;
    // Reports the start of level 1, restarts the music, then loads "Game_Scene".
    void OnReloadLevel();

protected:
    void OnActivate() override;
    void OnStart() override;

private:
    // Creation callback: keep the view, listen to it, wait hidden.
    void OnViewCreated(Velmora::UI::PostGameUIView& p_view);
    // EndSceneDirectorController.OnEndSceneFinish.
    void OnLevelEnd(bool p_isPlayerWin);

    engine::Ref<Velmora::UI::PostGameUIModel> m_postGameUIModel;
    engine::Ref<Velmora::UI::PostGameUIView> m_postGameUIView;
};
