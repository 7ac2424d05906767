/*
 * Raises onClick for a pointer click or for Press called by its registered name, both behind the
 * same check.
 */
#include "engine/ui/button.h"

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/ui/canvas_group.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(Button, "engine.Button")
void Button::Reflect(TypeBuilder<Button>& type) {
    type.fields.add("interactable", &Button::interactable);
    type.methods.add("Press", &Button::Press);
}

bool Button::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::EffectiveInteractable(transform());
}

// False means the press was refused and onClick was not raised; true says nothing about listeners.
bool Button::Press() {
    if (!IsInteractable()) return false;
    onClick.Raise();
    return true;
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

}  // namespace engine
