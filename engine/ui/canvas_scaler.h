#pragma once
// CanvasScaler: scales a root canvas with the screen's play area (Screen::playArea), so that
// layouts authored for a reference resolution fit any screen, and on a screen taller or wider
// than the play the canvas grows in units instead of shrinking its contents. matchWidthOrHeight 0 follows the width, 1
// the height; values in between mix the two ratios geometrically (ratio_w^(1-m) * ratio_h^m), so that halving one side
// and doubling the other at 0.5 keeps the scale at 1.
#include "engine/math/vector2.h"
#include "engine/scene/behaviour.h"

namespace engine {

class CanvasScaler final : public Behaviour {
    ENGINE_COMPONENT(CanvasScaler, Behaviour)

public:
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.0f;  // clamped to 0..1 when used

    // Canvas units to screen pixels for the current screen's play area.
    float scaleFactor() const;
    // The same for a given play area size; 1 when either size has a side that is not positive.
    float ScaleFactorFor(Vector2 screenSize) const;
};

}  // namespace engine
