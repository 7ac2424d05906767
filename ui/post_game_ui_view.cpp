/*
 * Connects the result screen's buttons to a listener and switches its two splashes. Create hands
 * the new view to a callback, where the caller can subscribe; clicks then go straight from the
 * buttons to the listener's methods. Each call fetches the model anew and does nothing without
 * one, while an unset splash is logged as an error.
 */
#include "ui/post_game_ui_view.h"

#include <string>

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/services/log.h"

namespace Velmora::UI {

namespace {
// p_field is the member's name for the log, since a null pointer cannot tell which reference was
// left unset.
void SetSplashActive(engine::SceneObject* p_splash, bool p_active, const char* p_field, const std::string& p_context) {
    if (p_splash)
        p_splash->SetActive(p_active);
    else
        engine::Log::Error(std::string("PostGameUIView: ") + p_field + " is not set", p_context);
}
}  // namespace

ENGINE_DEFINE_COMPONENT(PostGameUIView, "Velmora.UI.PostGameUIView")
void PostGameUIView::Reflect(engine::TypeBuilder<PostGameUIView>&) {}

void PostGameUIView::Create(engine::Canvas* p_canvas, const PostGameUIModel* p_assets,
                            const std::function<void(PostGameUIView&)>& p_onCreate) {
    CreateView<PostGameUIView, PostGameUIModel>(p_canvas, p_assets, p_onCreate);
}

PostGameUIModel* PostGameUIView::UIModel() const { return dynamic_cast<PostGameUIModel*>(_baseAssetModel.get()); }

void PostGameUIView::Subscribe(IListener& p_listener) {
    PostGameUIModel* model = UIModel();
    if (!model) return;
    // The buttons are handled independently: if one is unset, that is logged and the other still
    // gets its listener.
    if (model->NextLevelButton)
        model->NextLevelButton->AddListener<&IListener::OnNextLevelClick>(&p_listener);
    else
        engine::Log::Error("PostGameUIView: NextLevelButton is not set", name());
    if (model->RestartButton)
        model->RestartButton->AddListener<&IListener::OnRestartLevelClick>(&p_listener);
    else
        engine::Log::Error("PostGameUIView: RestartButton is not set", name());
}

void PostGameUIView::Unsubscribe(IListener& p_listener) {
    PostGameUIModel* model = UIModel();
    if (!model) return;
    // The method and listener pair must be the same as in Subscribe. An unset button is passed
    // over silently here.
    if (model->NextLevelButton) model->NextLevelButton->RemoveListener<&IListener::OnNextLevelClick>(&p_listener);
    if (model->RestartButton) model->RestartButton->RemoveListener<&IListener::OnRestartLevelClick>(&p_listener);
}

// Leaves the defeat splash as it is; a caller switching from one result to the other needs
// HideSplashScreen first.
void PostGameUIView::ShowVictoryScreen() {
    if (PostGameUIModel* model = UIModel())
        SetSplashActive(model->SuccessSplashScreen.get(), true, "SuccessSplashScreen", name());
}

void PostGameUIView::ShowDefeatScreen() {
    if (PostGameUIModel* model = UIModel())
        SetSplashActive(model->FailSplashScreen.get(), true, "FailSplashScreen", name());
}

void PostGameUIView::HideSplashScreen() {
    PostGameUIModel* model = UIModel();
    if (!model) return;
    SetSplashActive(model->FailSplashScreen.get(), false, "FailSplashScreen", name());
    SetSplashActive(model->SuccessSplashScreen.get(), false, "SuccessSplashScreen", name());
}

}  // namespace Velmora::UI
