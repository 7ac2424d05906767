#pragma once
// InGameUIController: the HUD while the level is played. Shows the stored coin total, flies the
// coins a knocked-out enemy drops from its screen point to the coin icon (each arrival plays the
// pickup sound, gives the image back to its pool and adds one coin to the total), runs the
// hold-to-move and release-to-whip tutorials, and hides at the end of the run. Coins still in
// flight then are still counted; a scene reload drops them.
#include <cstdint>
#include <vector>

#include "engine/math/vector3.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"
#include "engine/ui/rect_transform.h"
#include "ui/framework/mvc_ui_controller.h"
#include "ui/in_game_ui_model.h"
#include "ui/in_game_ui_view.h"

class InGameUIController : public Tobrisk::UI::MVCUIController, public Velmora::UI::InGameUIView::IListener {
    ENGINE_COMPONENT(InGameUIController, Tobrisk::UI::MVCUIController)

public:
    // How long each tutorial text stays up at most, in seconds.
    float TutorialDuration = 5.0f;

    void InstantiateUI() override;

protected:
    void OnActivate() override;
    void OnStart() override;

private:
    using CoinList = std::vector<engine::Ref<engine::RectTransform>>;

    // Creation callback: keep the view, show the stored total, start the hold-to-move tutorial.
    void OnViewCreated(Velmora::UI::InGameUIView& p_view);

    // CoinsManager.OnSpawnCoins. A negative count counts as none; a coin the pool cannot give
    // is left out; both are logged.
    void OnSpawnCoins(engine::Vector3 p_worldPos, std::int32_t p_coinCount);
    // The bursts one after the other, a pause, then the flights one after the other.
    engine::Routine MoveCoins(CoinList p_coins);
    engine::Routine MoveCoinToRandomOffset(engine::Ref<engine::RectTransform> p_cointTransform, float p_offSetTime);
    engine::Routine MoveCoinToCorner(engine::Ref<engine::RectTransform> p_cointTransform, float p_travelTime);

    // EndSceneDirectorController.OnEndSceneFinish: hides the HUD whatever the outcome.
    void OnLevelEnd(bool m_isPlayerWin);
    // 0: hold-to-move text; 1: release-to-whip text; any other: the whip tutorial ends.
    void OnShowTutorial(std::int32_t p_tutorialIndex);
    // Delayed calls "OnHoldMoveTutorialEnd" and "OnWhipTutorialEnd".
    void OnHoldMoveTutorialEnd();
    void OnWhipTutorialEnd();
    // PlayerCollecting.OnWhipTutorial.
    void OnWhipTutorial();
    // EnemyControl.OnEnemyKill: ends a whip tutorial still running.
    void OnEnemyKill();

    void ShowCoinCount(std::int32_t p_count);

    engine::Ref<Velmora::UI::InGameUIModel> m_InGameUIModel;
    engine::Ref<Velmora::UI::InGameUIView> m_InGameUIView;
    bool m_tutorialDone = false;
};
