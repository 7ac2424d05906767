/*
 * Builds the start screen when the component starts and then waits for its button. Creation hands
 * the new view to OnViewCreated, which connects model, view and click listener before showing the
 * screen. A click hides the screen, requests the level scene and reports the start.
 */
#include "ui/game_start_ui_controller.h"

#include "core/vrex_manager.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/world.h"
#include "engine/services/log.h"

namespace {
constexpr const char* kLevelScene = "Game_Scene";
constexpr int kLevel = 1;
}  // namespace

ENGINE_DEFINE_COMPONENT(GameStartUIController, "GameStartUIController")
void GameStartUIController::Reflect(engine::TypeBuilder<GameStartUIController>& type) {
    type.fields.add("m_gameStartUIModel", &GameStartUIController::m_gameStartUIModel);
}

void GameStartUIController::OnStart() { InstantiateUI(); }

void GameStartUIController::InstantiateUI() {
    // The callback runs before Create returns, so capturing this is sound. If creation fails it is
    // not called and m_gameStartUIView stays unset.
    Velmora::UI::GameStartUIView::Create(_canvas.get(), m_gameStartUIModel.get(),
                                         [this](Velmora::UI::GameStartUIView& p_view) { OnViewCreated(p_view); });
}

void GameStartUIController::OnViewCreated(Velmora::UI::GameStartUIView& p_view) {
    m_gameStartUIView = &p_view;
    InitUI(p_view.UIModel(), &p_view, transform());
    p_view.Subscribe(*this);
    // The cover is cleared before ShowUI, so the screen does not appear behind whatever cover
    // alpha the template has.
    p_view.SetBlackScreenAlpha(0.0f);
    ShowUI();
}

void GameStartUIController::OnStartGameClicked() {
    HideUI();
    world().LoadScene(kLevelScene);
    if (VrexManager* analytics = VrexManager::Instance())
        analytics->CallVrexEventGameStart(kLevel);
    else
        engine::Log::Error("GameStartUIController: no VrexManager registered; the game start is not reported", name());
}

void GameStartUIController::LoadGame() {
    HideUI();
    OnGameStart.Raise();
}
