/*
 * Turns the play area's size into one uniform scale by comparing it with the reference resolution;
 * the canvas reads the result through scaleFactor.
 */
#include "engine/ui/canvas_scaler.h"

#include "engine/render/screen.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(CanvasScaler, "engine.CanvasScaler")
void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& type) {
    type.fields.add("referenceResolution", &CanvasScaler::referenceResolution);
    type.fields.add("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

float CanvasScaler::scaleFactor() const { return ScaleFactorFor(Screen::playArea().size()); }

float CanvasScaler::ScaleFactorFor(Vector2 screenSize) const {
    const Vector2 ref = referenceResolution;
    // A zero or negative side would give a zero, infinite or NaN scale and lose the whole layout.
    if (!(screenSize.x > 0.0f && screenSize.y > 0.0f && ref.x > 0.0f && ref.y > 0.0f)) return 1.0f;
    // With a 1080 x 1920 reference, a 2160 x 1920 area gives ratios 2 and 1: match 0 yields 2,
    // match 1 yields 1, and 0.5 yields about 1.41.
    const float byWidth = screenSize.x / ref.x;
    const float byHeight = screenSize.y / ref.y;
    const float m = Mathf::Clamp01(matchWidthOrHeight);
    if (m <= 0.0f) return byWidth;
    if (m >= 1.0f) return byHeight;
    return Mathf::Pow(byWidth, 1.0f - m) * Mathf::Pow(byHeight, m);
}

}  // namespace engine
