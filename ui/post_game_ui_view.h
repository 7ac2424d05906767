#pragma once
// PostGameUIView: the result screen's view: the victory and defeat splashes, and the two
// buttons for its listener.
#include <functional>

#include "engine/ui/canvas.h"
#include "ui/framework/mvc_ui_view.h"
#include "ui/post_game_ui_model.h"

namespace Velmora::UI {

class PostGameUIView : public Tobrisk::UI::MVCUIView {
    ENGINE_COMPONENT(PostGameUIView, Tobrisk::UI::MVCUIView)

public:
    class IListener {
    public:
        virtual ~IListener() = default;
        virtual void OnNextLevelClick() = 0;
        virtual void OnRestartLevelClick() = 0;
    };

    // A new view (object "Velmora.UI.PostGameUIView") with a copy of p_assets under p_canvas;
    // then p_onCreate, when given, with the new view.
    static void Create(engine::Canvas* p_canvas, const PostGameUIModel* p_assets,
                       const std::function<void(PostGameUIView&)>& p_onCreate = {});

    // The model copy as the result screen's model; null when it is of another class.
    PostGameUIModel* UIModel() const;

    // NextLevelButton -> OnNextLevelClick, then RestartButton -> OnRestartLevelClick.
    void Subscribe(IListener& p_listener);
    void Unsubscribe(IListener& p_listener);

    void ShowVictoryScreen();
    void ShowDefeatScreen();
    void HideSplashScreen();
};

}  // namespace Velmora::UI
