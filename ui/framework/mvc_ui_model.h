#pragma once
// MVCUIModel: the content of one screen, on the root of the screen's model template. The
// template is never shown itself: each screen instantiates one copy of it (the model copy).
// It holds the canvas group (the whole screen's alpha and input switch), the display root that
// is shown and hidden, the full-screen black cover, and, in the concrete models, the screen's
// own widgets.
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"

namespace Tobrisk::UI {

class MVCUIModel : public engine::Behaviour {
    ENGINE_COMPONENT(MVCUIModel, engine::Behaviour)

public:
    // The display root: its object is activated to show the screen and deactivated to hide it.
    engine::Ref<engine::Transform> parentDisplay;
    // The cover; only the alpha of its colour is ever changed.
    engine::Ref<engine::Image> blackScreen;

    // The canvas group on this model's own object, taken when the model is created; null
    // before that or when the object has none.
    engine::CanvasGroup* ModelCanvasGroup() const { return _canvasGroup.get(); }

protected:
    ~MVCUIModel() override = 0;  // abstract: only the concrete screens' models are components

    void OnCreate() override;
    void SetInteractable(bool p_interactable);

    engine::Ref<engine::CanvasGroup> _canvasGroup;
};

}  // namespace Tobrisk::UI
