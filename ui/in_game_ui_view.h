#pragma once
// InGameUIView: the HUD's view: coin images placed over a world point and moved towards the
// coin icon, the counter text and the two tutorial texts. Coin positions are local positions in
// the display root's space.
#include <functional>
#include <string>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "ui/framework/mvc_ui_view.h"
#include "ui/in_game_ui_model.h"

namespace Velmora::UI {

class InGameUIView : public Tobrisk::UI::MVCUIView {
    ENGINE_COMPONENT(InGameUIView, Tobrisk::UI::MVCUIView)

public:
    // The HUD has no buttons: nothing to listen to.
    class IListener {
    public:
        virtual ~IListener() = default;
    };

    // A new view (object "Velmora.UI.InGameUIView") with a copy of p_assets under p_canvas;
    // then p_onCreate, when given, with the new view.
    static void Create(engine::Canvas* p_canvas, const InGameUIModel* p_assets,
                       const std::function<void(InGameUIView&)>& p_onCreate = {});

    // The model copy as the HUD's model; null when it is of another class.
    InGameUIModel* UIModel() const;

    void Subscribe(IListener& p_listener);
    void Unsubscribe(IListener& p_listener);

    // Puts the coin under the display root (local values kept) at the world point's screen
    // place, as an anchored position.
    void SpawnCoin(engine::RectTransform& p_coinTransform, engine::Vector3 p_worldPos);
    // The coin at clamp(p_distanceRatio, 0, 1) of the way from p_startPos to the coin icon's
    // centre, measured anew on every call so that a moving icon is followed.
    void UpdateCoinPos(engine::RectTransform& p_coinTransform, engine::Vector2 p_startPos, float p_distanceRatio);
    void UpdateCoinCountText(const std::string& p_count);

    void ShowTapHoldToMoveTutorial();
    void HideTapHoldToMoveTutorial();
    void ShowReleaseToWhipTutorial();
    void HideReleaseToWhipTutorial();

private:
    engine::Vector2 GetViewAnchoredPos(engine::Vector3 p_worldPos);
    engine::Vector2 GetTargetCoinPos() const;

    bool m_reportedNoScaler = false;
};

}  // namespace Velmora::UI
