#pragma once
// Graphic: something a canvas draws over its RectTransform's rect, tinted by `color`, and the
// target of pointer raycasts. A plain Graphic draws nothing and still catches pointers (an
// invisible input surface); Image and Text draw. Drawing order is the canvas's (canvas.h).
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/scene/behaviour.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
    ENGINE_COMPONENT(Graphic, Behaviour)

public:
    Color color = Color::white();
    bool raycastTarget = true;

    // Adds the RectTransform when the object has none; derived classes that override it call it.
    void OnCreate() override;

    RectTransform* rectTransform() const;
    // The nearest canvas on this object or above it; null outside any canvas.
    Canvas* canvas() const;
    // The colour to draw with: `color`, its alpha multiplied by the canvas groups above.
    Color drawColor() const;
    // Whether a pointer at this screen point hits this graphic: it is a raycast target, active
    // and enabled, the point lies inside its rect, and every canvas group above blocks raycasts.
    bool IsRaycastHit(Vector2 screenPoint) const;
};

}  // namespace engine
