/*
 * Looks up the canvas group once, when the model's object is created, and lets derived models
 * switch the screen's input through it. A missing group is logged once; after that the reference
 * stays null and SetInteractable does nothing.
 */
#include "ui/framework/mvc_ui_model.h"

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/services/log.h"

namespace Tobrisk::UI {

ENGINE_DEFINE_COMPONENT(MVCUIModel, "Tobrisk.UI.MVCUIModel")
void MVCUIModel::Reflect(engine::TypeBuilder<MVCUIModel>& type) {
    type.fields.add("parentDisplay", &MVCUIModel::parentDisplay);
    type.fields.add("blackScreen", &MVCUIModel::blackScreen);
}

// A pure virtual destructor still needs this body, because the destructor of each derived model
// calls it.
MVCUIModel::~MVCUIModel() = default;

void MVCUIModel::OnCreate() {
    _canvasGroup = GetComponent<engine::CanvasGroup>();
    if (!_canvasGroup)
        engine::Log::Error(GetType().fullName +
                               ": no CanvasGroup on the model's object; the screen cannot fade or "
                               "switch its input",
                           name());
}

void MVCUIModel::SetInteractable(bool p_interactable) {
    if (engine::CanvasGroup* group = _canvasGroup.get()) group->interactable = p_interactable;
}

}  // namespace Tobrisk::UI
