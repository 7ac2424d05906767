/*
 * Places coin images on the HUD, moves them towards the coin icon, writes the counter and switches
 * two tutorial texts. A coin's path starts in SpawnCoin, which puts it under the display root, and
 * goes on through UpdateCoinPos with a ratio the caller supplies. Everything is reached through
 * UIModel(), so a missing model or element leads to a skipped step or a zero position, not a null
 * access.
 */
#include "ui/in_game_ui_view.h"

#include "engine/math/bounds.h"
#include "engine/math/mathf.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/services/log.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/world_label_system.h"
#include "util/util.h"

namespace Velmora::UI {

namespace {
void SetTextActive(const engine::Ref<engine::SceneObject>& p_text, bool p_active) {
    if (engine::SceneObject* text = p_text.get()) text->SetActive(p_active);
}

// The praise over the signs (world labels) keeps out of a tutorial banner shown.
void ShowTutorialText(const engine::Ref<engine::SceneObject>& p_text) {
    engine::SceneObject* text = p_text.get();
    if (!text) return;
    // A text without a RectTransform is still shown; it just gives the label system no area to
    // avoid.
    if (auto* rect = text->GetComponent<engine::RectTransform>())
        text->world().GetSystem<engine::WorldLabelSystem>().KeepClearOf(*rect);
    text->SetActive(true);
}
}  // namespace

ENGINE_DEFINE_COMPONENT(InGameUIView, "Velmora.UI.InGameUIView")
void InGameUIView::Reflect(engine::TypeBuilder<InGameUIView>&) {}

void InGameUIView::Create(engine::Canvas* p_canvas, const InGameUIModel* p_assets,
                          const std::function<void(InGameUIView&)>& p_onCreate) {
    CreateView<InGameUIView, InGameUIModel>(p_canvas, p_assets, p_onCreate);
}

// A missing model and a model of another class both come out as null here, so callers need only
// one check.
InGameUIModel* InGameUIView::UIModel() const { return dynamic_cast<InGameUIModel*>(_baseAssetModel.get()); }

// No reference to the listener is kept, so it may go away without a call to Unsubscribe.
void InGameUIView::Subscribe(IListener&) {}

void InGameUIView::Unsubscribe(IListener&) {}

void InGameUIView::SpawnCoin(engine::RectTransform& p_coinTransform, engine::Vector3 p_worldPos) {
    InGameUIModel* model = UIModel();
    if (!model || !model->parentDisplay) return;
    // The parent is set before the position because an anchored position is measured against the
    // parent's rectangle.
    p_coinTransform.transform().SetParent(model->parentDisplay.get(), false);
    p_coinTransform.SetAnchoredPosition(GetViewAnchoredPos(p_worldPos));
}

engine::Vector2 InGameUIView::GetViewAnchoredPos(engine::Vector3 p_worldPos) {
    InGameUIModel* model = UIModel();
    if (!model) return {};
    // The scaler is looked for on the topmost object above the model, not on the model itself.
    const auto* scaler = model->transform().root().sceneObject().GetComponent<engine::CanvasScaler>();
    if (!scaler) {
        // This can run for every coin, so the flag limits the error to one per view; the zero
        // position is returned each time.
        if (!m_reportedNoScaler)
            engine::Log::Error("InGameUIView: no CanvasScaler on the root canvas; coins start at the lower-left corner",
                               name());
        m_reportedNoScaler = true;
        return {};
    }
    return Util::ConvertWorldPosToUIAnchoredPos(*scaler, p_worldPos);
}

void InGameUIView::UpdateCoinPos(engine::RectTransform& p_coinTransform, engine::Vector2 p_startPos,
                                 float p_distanceRatio) {
    // From (0, 0) to an icon at (100, 200), a ratio of 0.25 gives (25, 50), and 1.3 is held at the
    // icon. p_startPos must be in the display root's local space, as the target is.
    const engine::Vector2 at =
        engine::Vector2::Lerp(p_startPos, GetTargetCoinPos(), engine::Mathf::Clamp01(p_distanceRatio));
    p_coinTransform.transform().SetLocalPosition(engine::Vector3(at.x, at.y, 0.0f));
}

engine::Vector2 InGameUIView::GetTargetCoinPos() const {
    InGameUIModel* model = UIModel();
    // Without a display root or icon the target is the root's local origin.
    if (!model || !model->parentDisplay || !model->CoinIcon) return {};
    const engine::Vector3 centre =
        engine::CalculateRelativeRectTransformBounds(*model->parentDisplay, model->CoinIcon->transform()).center;
    return {centre.x, centre.y};
}

void InGameUIView::UpdateCoinCountText(const std::string& p_count) {
    InGameUIModel* model = UIModel();
    if (model && model->CoinCountText) model->CoinCountText->text = p_count;
}

void InGameUIView::ShowTapHoldToMoveTutorial() {
    if (InGameUIModel* model = UIModel()) ShowTutorialText(model->HoldSwipMoveTutorialText);
}

void InGameUIView::HideTapHoldToMoveTutorial() {
    if (InGameUIModel* model = UIModel()) SetTextActive(model->HoldSwipMoveTutorialText, false);
}

void InGameUIView::ShowReleaseToWhipTutorial() {
    if (InGameUIModel* model = UIModel()) ShowTutorialText(model->TapReleaseWhipTutorialText);
}

void InGameUIView::HideReleaseToWhipTutorial() {
    if (InGameUIModel* model = UIModel()) SetTextActive(model->TapReleaseWhipTutorialText, false);
}

}  // namespace Velmora::UI
