/*
 * Holds what drawable UI elements share: a rect, a tint and the pointer hit test. Colour and hits
 * both take the enclosing canvas groups into account when asked, so nothing here needs a refresh
 * when a group changes.
 */
#include "engine/ui/graphic.h"

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(Graphic, "engine.Graphic")
void Graphic::Reflect(TypeBuilder<Graphic>& type) {
    type.fields.add("color", &Graphic::color);
    type.fields.add("raycastTarget", &Graphic::raycastTarget);
}

void Graphic::OnCreate() {
    if (!GetComponent<RectTransform>()) sceneObject().AddComponent<RectTransform>();
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return sceneObject().GetComponentInParent<Canvas>(); }

Color Graphic::drawColor() const {
    Color c = color;
    // Works on a copy, so the stored colour keeps its own alpha.
    c.a *= CanvasGroup::EffectiveAlpha(transform());
    return c;
}

bool Graphic::IsRaycastHit(Vector2 screenPoint) const {
    if (!raycastTarget || !isActiveAndEnabled()) return false;
    const RectTransform* rect = rectTransform();
    // The cheap flags are tested first and the walk over the ancestors' groups comes last, only
    // for points inside the rect.
    if (!rect || !rect->ContainsScreenPoint(screenPoint)) return false;
    return CanvasGroup::EffectiveBlocksRaycasts(transform());
}

}  // namespace engine
