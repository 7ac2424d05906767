#pragma once
// GameStartUIView: the start screen's view; its listener hears the start button.
#include <functional>

#include "engine/ui/canvas.h"
#include "ui/framework/mvc_ui_view.h"
#include "ui/game_start_ui_model.h"

namespace Velmora::UI {

class GameStartUIView : public Tobrisk::UI::MVCUIView {
    ENGINE_COMPONENT(GameStartUIView, Tobrisk::UI::MVCUIView)

public:
    class IListener {
    public:
        virtual ~IListener() = default;
        virtual void OnStartGameClicked() = 0;
    };

    // A new view (object "Velmora.UI.GameStartUIView") with a copy of p_assets under p_canvas;
    // then p_onCreate, when given, with the new view.
    static void Create(engine::Canvas* p_canvas, const GameStartUIModel* p_assets,
                       const std::function<void(GameStartUIView&)>& p_onCreate = {});

    // The model copy as the start screen's model; null when it is of another class.
    GameStartUIModel* UIModel() const;

    // Adds / removes p_listener.OnStartGameClicked as a click handler of StartButton.
    void Subscribe(IListener& p_listener);
    void Unsubscribe(IListener& p_listener);
};

}  // namespace Velmora::UI
