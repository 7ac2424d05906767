#pragma once
// MVCUIView: drives one screen's model copy. Made by code on a new, empty scene object named
// after the concrete view's full class name ("Velmora.UI.GameStartUIView"); every visual change
// of the screen goes through it: showing and hiding the display root, the screen's alpha, the
// black cover's alpha and the order among the canvas's children. It owns its model copy.
//
// Concrete views add the static factory Create(p_canvas, p_assets, p_onCreate), which is
// CreateView below for their own classes, the typed model UIModel(), and Subscribe/Unsubscribe
// for their nested IListener.
#include <functional>
#include <string>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/services/log.h"
#include "engine/ui/canvas.h"
#include "ui/framework/mvc_ui_model.h"

namespace Tobrisk::UI {

class MVCUIView : public engine::Behaviour {
    ENGINE_COMPONENT(MVCUIView, engine::Behaviour)

public:
    // Set by Init; nothing in the framework reads it.
    bool hasBeenInitialized = false;

    // Destroys the view's object and, when it still exists, the model copy (end of frame).
    virtual void Destroy();
    // Screen alpha from its current value towards p_FadeTarget at clamp(p_currentTime /
    // p_fadeTime, 0, 1): called every frame with a growing time this eases out.
    virtual void FadeLerpUI(float p_currentTime, float p_fadeTime, float p_FadeTarget);
    virtual void SetModelGroupAlpha(float p_alpha);
    // The cover keeps its authored red, green and blue.
    virtual void SetBlackScreenAlpha(float p_alpha);
    virtual void FadeLerpBlackScreen(float p_currentTime, float p_fadeTime, float p_FadeTarget);
    virtual void HideUI();
    virtual void ShowUI();
    // The model copy becomes the last child of its parent (drawn on top).
    void MakeLastSibling();

protected:
    ~MVCUIView() override = 0;  // abstract: only the concrete screens' views are components

    // Takes the model copy and puts it under the canvas with its authored local placement.
    virtual void Init(engine::Canvas& canvas, MVCUIModel& assets);

    // The factory behind every concrete view's Create: a new object named after View, the view
    // on it, a copy of the model template initialised under the canvas, then p_onCreate (when
    // given) with the new view. Without a template or a canvas nothing is made, with a logged
    // error, and p_onCreate is not called.
    template <class View, class Model>
    static void CreateView(engine::Canvas* p_canvas, const Model* p_assets,
                           const std::function<void(View&)>& p_onCreate);

    engine::Ref<MVCUIModel> _baseAssetModel;
};

template <class View, class Model>
void MVCUIView::CreateView(engine::Canvas* p_canvas, const Model* p_assets,
                           const std::function<void(View&)>& p_onCreate) {
    const std::string& viewName = View::StaticType().fullName;
    if (!p_assets) {
        engine::Log::Error(viewName + ": no model template to create the screen from; the screen is not created");
        return;
    }
    if (!p_canvas) {
        engine::Log::Error(viewName + ": no canvas to put the screen on; the screen is not created", p_assets->name());
        return;
    }
    engine::World& world = engine::World::Current();
    View* view = world.CreateObject(viewName).AddComponent<View>();
    engine::SceneObject& copy = world.Instantiate(p_assets->sceneObject());
    // The copy carries the template's model class, so the view always gets its own model.
    static_cast<MVCUIView*>(view)->Init(*p_canvas, *copy.GetComponent<Model>());
    if (p_onCreate) p_onCreate(*view);
}

}  // namespace Tobrisk::UI
