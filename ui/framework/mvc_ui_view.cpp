/*
 * Applies a screen's visual changes to its model copy. Init has to run first, since it stores the
 * model reference that the other operations look up again on each call. When that reference is
 * null, or the template lacks the needed part, the operation does nothing. Destroy removes both
 * the view's object and the model copy.
 */
#include "ui/framework/mvc_ui_view.h"

#include <cmath>

#include "engine/math/mathf.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "ui/framework/fade_fraction.h"

namespace Tobrisk::UI {

ENGINE_DEFINE_COMPONENT(MVCUIView, "Tobrisk.UI.MVCUIView")
void MVCUIView::Reflect(engine::TypeBuilder<MVCUIView>& type) {
    type.fields.add("_baseAssetModel", &MVCUIView::_baseAssetModel);
    type.fields.add("hasBeenInitialized", &MVCUIView::hasBeenInitialized);
}

MVCUIView::~MVCUIView() = default;

void MVCUIView::Init(engine::Canvas& canvas, MVCUIModel& assets) {
    _baseAssetModel = &assets;
    assets.transform().SetParent(&canvas.transform(), false);
    hasBeenInitialized = true;
    // Broken templates are reported once here; the operations below then skip the missing part.
    const std::string& model = assets.GetType().fullName;
    if (!assets.parentDisplay)
        engine::Log::Error(model + ": parentDisplay is not set; the screen cannot be shown or hidden", assets.name());
    if (!assets.blackScreen)
        engine::Log::Error(model + ": blackScreen is not set; the screen has no black cover", assets.name());
}

void MVCUIView::Destroy() {
    world().Destroy(sceneObject());
    // The copy may have gone before the view, so it is checked first. Clearing the reference makes
    // later calls on this view do nothing, even while the copy waits for the end of the frame.
    if (MVCUIModel* model = _baseAssetModel.get()) {
        world().Destroy(model->sceneObject());
        _baseAssetModel.Reset();
    }
}

void MVCUIView::FadeLerpUI(float p_currentTime, float p_fadeTime, float p_FadeTarget) {
    MVCUIModel* model = _baseAssetModel.get();
    engine::CanvasGroup* group = model ? model->ModelCanvasGroup() : nullptr;
    if (!group) return;
    // The start value is the current alpha, so the steps compound. Fading from 1 to 0 over 1
    // second, a call at 0.5 gives 0.5 and a next call at 0.75 gives 0.125, where a linear fade
    // would be at 0.25.
    group->alpha = engine::Mathf::Lerp(group->alpha, p_FadeTarget, FadeFraction(p_currentTime, p_fadeTime));
}

void MVCUIView::SetModelGroupAlpha(float p_alpha) {
    MVCUIModel* model = _baseAssetModel.get();
    if (engine::CanvasGroup* group = model ? model->ModelCanvasGroup() : nullptr) group->alpha = p_alpha;
}

void MVCUIView::SetBlackScreenAlpha(float p_alpha) {
    MVCUIModel* model = _baseAssetModel.get();
    if (engine::Image* cover = model ? model->blackScreen.get() : nullptr) cover->color.a = p_alpha;
}

void MVCUIView::FadeLerpBlackScreen(float p_currentTime, float p_fadeTime, float p_FadeTarget) {
    MVCUIModel* model = _baseAssetModel.get();
    engine::Image* cover = model ? model->blackScreen.get() : nullptr;
    if (!cover) return;
    // This compounds from the cover's current alpha in the same way as FadeLerpUI, so the result
    // depends on how often it is called until the fraction reaches 1.
    cover->color.a = engine::Mathf::Lerp(cover->color.a, p_FadeTarget, FadeFraction(p_currentTime, p_fadeTime));
}

void MVCUIView::HideUI() {
    MVCUIModel* model = _baseAssetModel.get();
    if (engine::Transform* display = model ? model->parentDisplay.get() : nullptr)
        display->sceneObject().SetActive(false);
}

void MVCUIView::ShowUI() {
    MVCUIModel* model = _baseAssetModel.get();
    if (engine::Transform* display = model ? model->parentDisplay.get() : nullptr)
        display->sceneObject().SetActive(true);
}

void MVCUIView::MakeLastSibling() {
    if (MVCUIModel* model = _baseAssetModel.get()) model->transform().SetAsLastSibling();
}

}  // namespace Tobrisk::UI
