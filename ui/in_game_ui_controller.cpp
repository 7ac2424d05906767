/*
 * Runs the HUD from static game events: coin drops, tutorial steps, enemy kills and the end of the
 * run. A coin drop takes images from the pool, places them through the view and passes them to
 * MoveCoins, which starts one short routine per coin for the burst and another for the flight to
 * the icon. The wallet is credited when a flight ends, not when the coins are announced. The
 * tutorial handlers share m_tutorialDone and two delayed calls that are started and cancelled by
 * name.
 */
#include "ui/in_game_ui_controller.h"

#include <cmath>
#include <string>
#include <utility>

#include "audio_fx/sfx_player.h"
#include "engine/math/mathf.h"
#include "engine/math/vector2.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/services/log.h"
#include "engine/services/random.h"
#include "level/end_scene_director_controller.h"
#include "level/enemy_control.h"
#include "player/player_collecting.h"
#include "player/player_ui_control.h"
#include "ui/coins_manager.h"

namespace {
// The coin flight's tuning lives on the wallet; instance() supplies a temporary wallet with the
// defaults when the scene has none.
CoinsManager& Wallet() { return *CoinsManager::instance(); }

// clamp(p_time / p_duration, 0, 1); the first step of a move without duration (0 / 0) is its start.
float MoveRatio(float p_time, float p_duration) {
    // With a zero duration, a positive time gives infinity, which clamps to 1; 0 / 0 gives NaN,
    // which has to be caught separately.
    const float ratio = p_time / p_duration;
    return std::isnan(ratio) ? 0.0f : engine::Mathf::Clamp01(ratio);
}

engine::Vector2 LocalXY(const engine::RectTransform& p_rect) {
    const engine::Vector3 local = p_rect.transform().localPosition();
    return {local.x, local.y};
}
}  // namespace

ENGINE_DEFINE_COMPONENT(InGameUIController, "InGameUIController")
void InGameUIController::Reflect(engine::TypeBuilder<InGameUIController>& type) {
    type.fields.add("m_InGameUIModel", &InGameUIController::m_InGameUIModel);
    type.fields.add("TutorialDuration", &InGameUIController::TutorialDuration);
    // Invoke and CancelInvoke below refer to these two methods by string, so the names here and
    // there must stay identical.
    type.methods.add("OnHoldMoveTutorialEnd", &InGameUIController::OnHoldMoveTutorialEnd);
    type.methods.add("OnWhipTutorialEnd", &InGameUIController::OnWhipTutorialEnd);
}

// Listening starts before OnStart creates the view, so an event can arrive while m_InGameUIView is
// still null. The handlers that use the view check for that.
void InGameUIController::OnActivate() {
    Listen<&InGameUIController::OnLevelEnd>(EndSceneDirectorController::OnEndSceneFinish);
    Listen<&InGameUIController::OnShowTutorial>(PlayerUIControl::OnShowTutorial);
    Listen<&InGameUIController::OnSpawnCoins>(CoinsManager::OnSpawnCoins);
    Listen<&InGameUIController::OnWhipTutorial>(PlayerCollecting::OnWhipTutorial);
    Listen<&InGameUIController::OnEnemyKill>(EnemyControl::OnEnemyKill);
}

void InGameUIController::OnStart() { InstantiateUI(); }

void InGameUIController::InstantiateUI() {
    Velmora::UI::InGameUIView::Create(_canvas.get(), m_InGameUIModel.get(),
                                      [this](Velmora::UI::InGameUIView& p_view) { OnViewCreated(p_view); });
}

void InGameUIController::OnViewCreated(Velmora::UI::InGameUIView& p_view) {
    m_InGameUIView = &p_view;
    InitUI(p_view.UIModel(), &p_view, transform());
    ShowCoinCount(Wallet().GetCoinsCount());
    OnShowTutorial(0);
    // While this is false, an enemy kill ends the whip tutorial through OnEnemyKill.
    m_tutorialDone = false;
}

void InGameUIController::ShowCoinCount(std::int32_t p_count) {
    if (Velmora::UI::InGameUIView* view = m_InGameUIView.get()) view->UpdateCoinCountText(std::to_string(p_count));
}

// ---- Coins ----------------------------------------------------------------------------------

void InGameUIController::OnSpawnCoins(engine::Vector3 p_worldPos, std::int32_t p_coinCount) {
    if (p_coinCount < 0) {
        engine::Log::Warning("InGameUIController: " + std::to_string(p_coinCount) +
                                 " coins announced; a negative count shows no coin",
                             name());
        // Setting the count to zero also protects the cast in reserve below, where a negative
        // number would become a huge size.
        p_coinCount = 0;
    }
    Velmora::UI::InGameUIView* view = m_InGameUIView.get();
    if (!view) {
        engine::Log::Warning("InGameUIController: coins announced before the HUD was created; they are not shown",
                             name());
        return;
    }
    CoinList coins;
    coins.reserve(static_cast<std::size_t>(p_coinCount));
    for (std::int32_t i = 0; i < p_coinCount; ++i) {
        engine::SceneObject* coin = CoinsManager::GetCoinsUIObject();
        if (!coin) {
            engine::Log::Warning("InGameUIController: the coin pool gave no coin image; that coin is not shown",
                                 name());
            continue;
        }
        auto* rect = coin->GetComponent<engine::RectTransform>();
        if (!rect) {
            engine::Log::Error("InGameUIController: the coin image " + coin->name() +
                                   " has no RectTransform; that coin is not shown",
                               name());
            // The image was already taken from the pool, so it is handed back before the coin is
            // skipped; otherwise the pool would lose it.
            CoinsManager::ReturnCoinToPool(*coin);
            continue;
        }
        view->SpawnCoin(*rect, p_worldPos);
        coins.emplace_back(rect);
    }
    // The list is moved into the routine, which takes it by value and so keeps it alive across its
    // waits after this handler has returned.
    StartRoutine(MoveCoins(std::move(coins)));
}

engine::Routine InGameUIController::MoveCoins(CoinList p_coins) {
    for (std::size_t i = 0; i < p_coins.size(); ++i) {
        // The delay comes before each coin, the first included: with a delay of 0.1, three coins
        // start at about 0.1, 0.2 and 0.3 seconds.
        co_await engine::Seconds{Wallet().CoinUIOffsetPerCoinDelay};
        // The drop sound belongs to the group of coins, so it plays with the first one and not
        // once per coin.
        if (i == 0) SFXPlayer::PlayRandomSFXType(SFXPlayer::SFXType::CoinDrop, SFXPlayer::SFXChannel::Coins, 1.0f);
        // The burst is started without being awaited, so the movements of several coins can
        // overlap.
        StartRoutine(MoveCoinToRandomOffset(p_coins[i], Wallet().CoinUIOffsetTravelTime));
    }
    // The wait counts from the start of the last burst. With a travel time of 0.5 and a corner
    // delay of 0.2 it lasts 0.7 seconds, so that burst has time to finish before the flights
    // begin.
    co_await engine::Seconds{Wallet().CoinUIOffsetTravelTime + Wallet().CoinUIOffsetCornerTravelDelay};
    for (std::size_t i = 0; i < p_coins.size(); ++i) {
        co_await engine::Seconds{Wallet().CoinUICornerPerCoinDelay};
        StartRoutine(MoveCoinToCorner(p_coins[i], Wallet().CoinUICornerTravelTime));
    }
}

engine::Routine InGameUIController::MoveCoinToRandomOffset(engine::Ref<engine::RectTransform> p_cointTransform,
                                                           float p_offSetTime) {
    if (!p_cointTransform) co_return;
    const engine::Vector2 startPos = LocalXY(*p_cointTransform);
    // The random point lies within the unit circle, so the scaled offset is at most
    // CoinUIOffsetStrength long in size.
    const engine::Vector2 randomOffset = engine::Random::insideUnitCircle() * Wallet().CoinUIOffsetStrength;
    float tm = 0.0f;
    // Because of <=, even a duration of zero gets one pass. With a duration of 0.1 and frames of
    // 0.03 the ratios are 0, 0.3, 0.6 and 0.9; the next time, 0.12, ends the loop.
    while (tm <= p_offSetTime) {
        // The coin is fetched again on each pass, since it can be destroyed while the routine
        // waits for the next frame.
        engine::RectTransform* coin = p_cointTransform.get();
        if (!coin) co_return;
        // Placed before time advances: the first step leaves the coin at its start, and it is not
        // snapped to the full offset at the end.
        const engine::Vector2 at = startPos + randomOffset * MoveRatio(tm, p_offSetTime);
        coin->transform().SetLocalPosition(engine::Vector3(at.x, at.y, 0.0f));
        tm += world().deltaTime();
        co_await engine::NextFrame{};
    }
}

engine::Routine InGameUIController::MoveCoinToCorner(engine::Ref<engine::RectTransform> p_cointTransform,
                                                     float p_travelTime) {
    // The start is read when the flight begins, so the coin leaves from wherever its burst left
    // it. A missing coin does not end this routine, unlike the burst: the time still runs and the
    // coin is still counted.
    const engine::Vector2 startPos = p_cointTransform ? LocalXY(*p_cointTransform) : engine::Vector2();
    float tm = 0.0f;
    while (tm <= p_travelTime) {
        engine::RectTransform* coin = p_cointTransform.get();
        Velmora::UI::InGameUIView* view = m_InGameUIView.get();
        // The view turns the ratio into a position between the start and the icon; without a coin
        // or view just the movement is skipped.
        if (coin && view) view->UpdateCoinPos(*coin, startPos, MoveRatio(tm, p_travelTime));
        tm += world().deltaTime();
        co_await engine::NextFrame{};
    }
    // From here on the steps run whether or not the image still exists, so each coin in the list
    // adds one to the wallet once its flight time is over.
    SFXPlayer::PlayRandomSFXType(SFXPlayer::SFXType::CoinPickup, SFXPlayer::SFXChannel::Coins, 1.0f);
    if (engine::RectTransform* coin = p_cointTransform.get()) CoinsManager::ReturnCoinToPool(coin->sceneObject());
    // The label gets the count that AddCoins returns, so it goes up by arrival and not by the
    // whole drop at once.
    ShowCoinCount(Wallet().AddCoins(1));
}

// ---- End of the run and tutorials -----------------------------------------------------------

void InGameUIController::OnLevelEnd(bool) { HideUI(); }

void InGameUIController::OnShowTutorial(std::int32_t p_tutorialIndex) {
    Velmora::UI::InGameUIView* view = m_InGameUIView.get();
    switch (p_tutorialIndex) {
        case 0:
            if (view) view->ShowTapHoldToMoveTutorial();
            // The timer is started even without a view; the delayed method checks the view itself.
            Invoke("OnHoldMoveTutorialEnd", TutorialDuration);
            break;
        case 1:
            if (view) {
                view->HideTapHoldToMoveTutorial();
                view->ShowReleaseToWhipTutorial();
            }
            // The first text has just been replaced, so its pending timeout is dropped before the
            // whip text gets its own.
            CancelInvoke("OnHoldMoveTutorialEnd");
            Invoke("OnWhipTutorialEnd", TutorialDuration);
            break;
        default:
            // Ending the tutorial early also cancels its timeout, which would otherwise hide the
            // text and set the flag a second time.
            CancelInvoke("OnWhipTutorialEnd");
            if (view) view->HideReleaseToWhipTutorial();
            m_tutorialDone = true;
            break;
    }
}

void InGameUIController::OnHoldMoveTutorialEnd() {
    if (Velmora::UI::InGameUIView* view = m_InGameUIView.get()) view->HideTapHoldToMoveTutorial();
}

void InGameUIController::OnWhipTutorialEnd() {
    if (Velmora::UI::InGameUIView* view = m_InGameUIView.get()) view->HideReleaseToWhipTutorial();
    // A timeout finishes the tutorial just as a kill does, so later kills leave it alone.
    m_tutorialDone = true;
}

void InGameUIController::OnWhipTutorial() { OnShowTutorial(1); }

void InGameUIController::OnEnemyKill() {
    // The flag keeps later kills from running the ending steps again.
    if (!m_tutorialDone) OnShowTutorial(2);
}
