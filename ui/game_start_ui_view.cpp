/*
 * Connects the start screen's button to a listener and leaves the rest of the view's work to the
 * base class. Create makes the view and its model copy, and Subscribe and Unsubscribe then reach
 * the button through UIModel.
 */
#include "ui/game_start_ui_view.h"

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/services/log.h"

namespace Velmora::UI {

ENGINE_DEFINE_COMPONENT(GameStartUIView, "Velmora.UI.GameStartUIView")
void GameStartUIView::Reflect(engine::TypeBuilder<GameStartUIView>&) {}

void GameStartUIView::Create(engine::Canvas* p_canvas, const GameStartUIModel* p_assets,
                             const std::function<void(GameStartUIView&)>& p_onCreate) {
    CreateView<GameStartUIView, GameStartUIModel>(p_canvas, p_assets, p_onCreate);
}

GameStartUIModel* GameStartUIView::UIModel() const { return dynamic_cast<GameStartUIModel*>(_baseAssetModel.get()); }

void GameStartUIView::Subscribe(IListener& p_listener) {
    GameStartUIModel* model = UIModel();
    if (!model || !model->StartButton) {
        engine::Log::Error("GameStartUIView: no StartButton to listen to; the start screen cannot be left", name());
        return;
    }
    // The listener is registered by address, and Unsubscribe passes the same method and address to
    // take it off again.
    model->StartButton->AddListener<&IListener::OnStartGameClicked>(&p_listener);
}

void GameStartUIView::Unsubscribe(IListener& p_listener) {
    GameStartUIModel* model = UIModel();
    // No message is needed here: without a model or button, Subscribe has already logged the
    // error.
    if (model && model->StartButton) model->StartButton->RemoveListener<&IListener::OnStartGameClicked>(&p_listener);
}

}  // namespace Velmora::UI
