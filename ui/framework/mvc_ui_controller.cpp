/*
 * Drives a screen through two references set by InitUI: the view, which takes the show, hide and
 * alpha calls, and the model, whose transform is reordered or used to find what to move. Screen
 * and black-cover fades share one timing loop and differ in the view setter they hand to it.
 * InitUI has to come first: without a view, showing and hiding log an error and return, while a
 * fade still keeps time, writes nothing and calls its function at the end.
 */
#include "ui/framework/mvc_ui_controller.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/math/mathf.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/services/log.h"
#include "ui/framework/fade_fraction.h"

namespace Tobrisk::UI {

ENGINE_DEFINE_COMPONENT(MVCUIController, "Tobrisk.UI.MVCUIController")
void MVCUIController::Reflect(engine::TypeBuilder<MVCUIController>& type) {
    type.fields.add("_canvas", &MVCUIController::_canvas);
    type.fields.add("siblingIndex", &MVCUIController::siblingIndex);
}

// Declared pure in the class, but derived destructors still call it, so it needs this definition
// to link.
MVCUIController::~MVCUIController() = default;

void MVCUIController::InitUI(MVCUIModel* p_newModel, MVCUIView* p_newView, engine::Transform& p_parent) {
    // Both references are stored before the event is raised, so its listeners can already use the
    // controller. A null argument is logged, yet the event is still raised.
    m_mvcUIView = p_newView;
    m_mvcUIModel = p_newModel;
    if (!p_newModel)
        engine::Log::Error(GetType().fullName + ": the view holds no model of this screen's class", name());
    if (p_newView)
        p_newView->transform().SetParent(&p_parent, true);
    else
        engine::Log::Error(GetType().fullName + ": InitUI was given no view", name());
    onUIINstantiated.Raise();
}

void MVCUIController::ShowUI() {
    MVCUIView* view = ViewFor("show");
    if (!view) return;
    view->ShowUI();
    MVCUIModel* model = m_mvcUIModel.get();
    if (!model) return;
    // Applied on every show, so with -1 the screen shown most recently becomes the last of its
    // siblings.
    if (siblingIndex == -1)
        model->transform().SetAsLastSibling();
    else
        model->transform().SetSiblingIndex(siblingIndex);
}

void MVCUIController::HideUI() {
    MVCUIView* view = ViewFor("hide");
    if (!view) return;
    view->HideUI();
    view->SetBlackScreenAlpha(0.0f);
}

void MVCUIController::FadeUI(float p_fadeTime, float p_initAlpha, float p_targetAlpha, PostFadeFunction p_func) {
    StartRoutine(FadeUIRoutine(p_fadeTime, p_initAlpha, p_targetAlpha, std::move(p_func)));
}

engine::Routine MVCUIController::FadeUIRoutine(float p_fadeTime, float p_initAlpha, float p_targetAlpha,
                                               PostFadeFunction p_func) {
    return FadeAlphaRoutine(p_fadeTime, p_initAlpha, p_targetAlpha, std::move(p_func), &MVCUIView::SetModelGroupAlpha);
}

void MVCUIController::FadeToBlack(float p_fadeTime, float p_initAlpha, float p_FadeTarget, PostFadeFunction p_func) {
    // Must run before the handle is overwritten; otherwise the older fade could no longer be
    // stopped and both would write the cover's alpha.
    RestartFadeToBlack();
    m_fadeToBlackRoutine = StartRoutine(FadeBlackRoutine(p_fadeTime, p_initAlpha, p_FadeTarget, std::move(p_func)));
}

void MVCUIController::FadeOutFromBlack(float p_fadeTime, PostFadeFunction p_func) {
    RestartFadeToBlack();
    m_fadeToBlackRoutine = StartRoutine(FadeBlackRoutine(p_fadeTime, 1.0f, 0.0f, std::move(p_func)));
}

engine::Routine MVCUIController::FadeBlackRoutine(float p_fadeTime, float p_initAlpha, float p_targetAlpha,
                                                  PostFadeFunction p_func) {
    return FadeAlphaRoutine(p_fadeTime, p_initAlpha, p_targetAlpha, std::move(p_func), &MVCUIView::SetBlackScreenAlpha);
}

void MVCUIController::SetParent(engine::Transform& p_newParent) {
    MVCUIModel* model = m_mvcUIModel.get();
    // Climbs from the model to its display root to that root's parent; a gap at any step gives
    // null, so one check covers them all.
    engine::Transform* display = model ? model->parentDisplay.get() : nullptr;
    engine::Transform* holder = display ? display->parent() : nullptr;
    if (!holder) {
        engine::Log::Error(GetType().fullName + ": no display root with a parent to move", name());
        return;
    }
    holder->SetParent(&p_newParent, false);
}

void MVCUIController::RestartFadeToBlack() {
    if (m_fadeToBlackRoutine) StopRoutine(m_fadeToBlackRoutine);
}

engine::Routine MVCUIController::FadeAlphaRoutine(float p_fadeTime, float p_initAlpha, float p_targetAlpha,
                                                  PostFadeFunction p_func, AlphaWriter p_write) {
    float tm = 0.0f;
    // With a fade time of 1 and frames of 0.4, tm becomes 0.4, 0.8 and 1.2, so a fade from 0 to 1
    // writes 0.4, 0.8 and a clamped 1. A fade time of 0 still enters the loop, because the test
    // includes equality.
    while (tm <= p_fadeTime) {
        // Time first: the first value applied is already one frame into the fade.
        tm += world().deltaTime();
        ApplyAlpha(p_write, engine::Mathf::Lerp(p_initAlpha, p_targetAlpha, FadeFraction(tm, p_fadeTime)));
        co_await engine::NextFrame{};
    }
    // Another fade may have written during the last wait, so the target is set again; a negative
    // fade time skips the loop and gets its only write here.
    ApplyAlpha(p_write, p_targetAlpha);
    FinishFade(p_func);
}

void MVCUIController::ApplyAlpha(AlphaWriter p_write, float p_alpha) {
    // The view is fetched for each write, not held across the frames of a fade; with none, the
    // value is dropped.
    if (MVCUIView* view = m_mvcUIView.get()) (view->*p_write)(p_alpha);
}

void MVCUIController::FinishFade(const PostFadeFunction& p_func) {
    if (p_func)
        p_func();
    else
        engine::Log::Error(GetType().fullName + ": a fade ended without a PostFadeFunction to call", name());
}

MVCUIView* MVCUIController::ViewFor(const char* p_what) {
    MVCUIView* view = m_mvcUIView.get();
    if (!view)
        engine::Log::Error(GetType().fullName + ": no view to " + p_what + " (InstantiateUI has not created one)",
                           name());
    return view;
}

}  // namespace Tobrisk::UI
