#pragma once
// MVCUIController: decides when a screen is shown, hidden or faded. Placed in the scene with
// its canvas; the concrete controller creates its view (and so the model copy) in InstantiateUI,
// before its first frame, and hands both to InitUI from the view's creation callback.
//
// Fades are routines of the controller: each runs one step in the call that starts it and one
// per frame after, advancing its own time by the frame time before computing the alpha, so the
// first value is already one frame in; once its time has passed the fade time it applies the
// target once more and then calls its PostFadeFunction. Screen fades are not tracked and may
// overlap; black-cover fades are: starting one stops the one started last, whose function is
// then never called.
#include <cstdint>
#include <functional>

#include "engine/events/callback.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "ui/framework/mvc_ui_model.h"
#include "ui/framework/mvc_ui_view.h"

namespace Tobrisk::UI {

class MVCUIController : public engine::Behaviour {
    ENGINE_COMPONENT(MVCUIController, engine::Behaviour)

public:
    // Run once when a fade has finished. Every caller passes one: a fade that ends with an empty
    // function logs an error instead of calling it.
    using PostFadeFunction = std::function<void()>;

    // Raised at the end of InitUI.
    engine::Callback<> onUIINstantiated{"MVCUIController.onUIINstantiated"};

    // Creates the view; the base creates nothing.
    virtual void InstantiateUI() {}
    // Shows the display root, then puts the model copy at siblingIndex among its siblings (last
    // for -1).
    virtual void ShowUI();
    // Fades the whole screen's alpha from p_initAlpha to p_targetAlpha over p_fadeTime seconds.
    virtual void FadeUI(float p_fadeTime, float p_initAlpha, float p_targetAlpha, PostFadeFunction p_func);
    // The screen fade as a routine, not yet started.
    virtual engine::Routine FadeUIRoutine(float p_fadeTime, float p_initAlpha, float p_targetAlpha,
                                          PostFadeFunction p_func);
    // Fades the black cover's alpha, stopping the black-cover fade started last.
    virtual void FadeToBlack(float p_fadeTime, float p_initAlpha, float p_FadeTarget, PostFadeFunction p_func);
    // FadeToBlack from 1 to 0, whatever the cover's alpha is now.
    virtual void FadeOutFromBlack(float p_fadeTime, PostFadeFunction p_func);
    // The black-cover fade as a routine, not yet started.
    virtual engine::Routine FadeBlackRoutine(float p_fadeTime, float p_initAlpha, float p_targetAlpha,
                                             PostFadeFunction p_func);
    // Hides the display root and clears the cover (a running black fade goes on writing).
    virtual void HideUI();
    // Moves the object that holds the display root (normally the model copy) under
    // p_newParent, keeping its local placement.
    virtual void SetParent(engine::Transform& p_newParent);

    // Keeps the view and the model copy and puts the view's object under p_parent, keeping its
    // world placement; then raises onUIINstantiated.
    void InitUI(MVCUIModel* p_newModel, MVCUIView* p_newView, engine::Transform& p_parent);

protected:
    ~MVCUIController() override = 0;  // abstract: only the concrete screens' controllers are components

    engine::Ref<MVCUIView> m_mvcUIView;
    engine::Ref<MVCUIModel> m_mvcUIModel;
    engine::Ref<engine::Canvas> _canvas;
    // Place of the model copy among the canvas's children when shown; -1: the last.
    std::int32_t siblingIndex = -1;

private:
    using AlphaWriter = void (MVCUIView::*)(float);

    // Stops the tracked black-cover fade; the handle is kept and nothing new starts.
    void RestartFadeToBlack();
    engine::Routine FadeAlphaRoutine(float p_fadeTime, float p_initAlpha, float p_targetAlpha, PostFadeFunction p_func,
                                     AlphaWriter p_write);
    void ApplyAlpha(AlphaWriter p_write, float p_alpha);
    void FinishFade(const PostFadeFunction& p_func);
    // The view, or null after logging that there is none for `p_what`.
    MVCUIView* ViewFor(const char* p_what);

    engine::RoutineHandle m_fadeToBlackRoutine;
};

}  // namespace Tobrisk::UI
