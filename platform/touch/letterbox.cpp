#include "platform/touch/letterbox.h"

namespace platform {

Letterbox Letterbox::Fit(float p_viewWidth, float p_viewHeight, float p_gameWidth, float p_gameHeight) {
    Letterbox box;
    if (!(p_viewWidth > 0.0f) || !(p_viewHeight > 0.0f) || !(p_gameWidth > 0.0f) || !(p_gameHeight > 0.0f))
        return box;
    const float aspect = p_gameWidth / p_gameHeight;
    if (p_viewWidth / p_viewHeight > aspect) {  // wider than the game: bars left and right
        box.height = p_viewHeight;
        box.width = p_viewHeight * aspect;
        box.left = (p_viewWidth - box.width) * 0.5f;
    } else {  // taller (or the same shape): bars above and below
        box.width = p_viewWidth;
        box.height = p_viewWidth / aspect;
        box.top = (p_viewHeight - box.height) * 0.5f;
    }
    return box;
}

engine::Vector2 Letterbox::ToGameScreen(engine::Vector2 p_viewPoint, float p_gameWidth, float p_gameHeight) const {
    if (empty()) return {0.0f, 0.0f};
    const float u = (p_viewPoint.x - left) / width;
    const float v = (p_viewPoint.y - top) / height;
    return {u * p_gameWidth, (1.0f - v) * p_gameHeight};
}

}  // namespace platform
