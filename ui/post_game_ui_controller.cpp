/*
 * Runs the result screen from creation to reload. OnStart builds the view, whose creation callback
 * wires the buttons and hides the screen; the end-scene event then shows it with the matching
 * splash. A click on either button ends in OnReloadLevel. The view and the analytics manager are
 * checked separately, so a missing one does not hold back the other.
 */
#include "ui/post_game_ui_controller.h"

#include "audio_fx/sfx_player.h"
#include "core/vrex_manager.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/world.h"
#include "engine/services/log.h"
#include "level/end_scene_director_controller.h"

namespace {
constexpr const char* kLevelScene = "Game_Scene";
// Passed to the start, win and lose reports alike, so the three agree on the level.
constexpr int kLevel = 1;
}  // namespace

ENGINE_DEFINE_COMPONENT(PostGameUIController, "PostGameUIController")
void PostGameUIController::Reflect(engine::TypeBuilder<PostGameUIController>& type) {
    type.fields.add("m_postGameUIModel", &PostGameUIController::m_postGameUIModel);
}

void PostGameUIController::OnActivate() {
    Listen<&PostGameUIController::OnLevelEnd>(EndSceneDirectorController::OnEndSceneFinish);
}

void PostGameUIController::OnStart() { InstantiateUI(); }

void PostGameUIController::InstantiateUI() {
    // The callback captures this, so the controller must still exist when the view is handed over.
    Velmora::UI::PostGameUIView::Create(_canvas.get(), m_postGameUIModel.get(),
                                        [this](Velmora::UI::PostGameUIView& p_view) { OnViewCreated(p_view); });
}

void PostGameUIController::OnViewCreated(Velmora::UI::PostGameUIView& p_view) {
    m_postGameUIView = &p_view;
    // InitUI gets the view's own model copy, not m_postGameUIModel, which is the template it was
    // made from.
    InitUI(p_view.UIModel(), &p_view, transform());
    p_view.Subscribe(*this);
    HideUI();
}

void PostGameUIController::OnLevelEnd(bool p_isPlayerWin) {
    ShowUI();
    VrexManager* analytics = VrexManager::Instance();
    if (!analytics)
        engine::Log::Error("PostGameUIController: no VrexManager registered; the outcome of the run is not reported",
                           name());
    // The view is set only in OnViewCreated, so it is null if the event comes before that; the
    // outcome is still reported.
    Velmora::UI::PostGameUIView* view = m_postGameUIView.get();
    if (p_isPlayerWin) {
        if (analytics) analytics->CallVrexEventGameWin(kLevel);
        if (view) view->ShowVictoryScreen();
    } else {
        if (analytics) analytics->CallVrexEventGameLose(kLevel);
        if (view) view->ShowDefeatScreen();
    }
}

void PostGameUIController::OnNextLevelClick() { OnReloadLevel(); }

void PostGameUIController::OnRestartLevelClick() { OnReloadLevel(); }

void PostGameUIController::OnReloadLevel() {
    if (VrexManager* analytics = VrexManager::Instance())
        analytics->CallVrexEventGameStart(kLevel);
    else
        engine::Log::Error("PostGameUIController: no VrexManager registered; the new start is not reported", name());
    if (SFXPlayer* sound = SFXPlayer::instance()) sound->ResetBGM();
    world().LoadScene(kLevelScene);
}
