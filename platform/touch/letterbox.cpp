/*
 * Works out a game screen's size for a view, the centred rectangle it takes there, and the
 * conversions from that rectangle to game coordinates and whole pixels. Fit computes the rectangle
 * that the other Letterbox methods read; when it has no area they return zeros or false instead of
 * dividing by it.
 */
#include "platform/touch/letterbox.h"

#include <algorithm>
#include <cmath>

#include "engine/render/screen.h"

namespace platform {

ScreenSize GameScreenFor(float p_viewWidth, float p_viewHeight) {
    constexpr int kPlayWidth = engine::Screen::kDefaultWidth, kPlayHeight = engine::Screen::kDefaultHeight;
    constexpr float kMostStretch = 4.0f;
    // The comparisons are negated so that NaN, which fails every ordering test, is caught too.
    if (!(p_viewWidth > 0.0f) || !(p_viewHeight > 0.0f) || !std::isfinite(p_viewWidth) || !std::isfinite(p_viewHeight))
        return {kPlayWidth, kPlayHeight};
    // Cross-multiplied so that a view of exactly 9:16 gives the play itself.
    if (p_viewWidth * kPlayHeight > p_viewHeight * kPlayWidth) {
        // With a 1080 x 1920 play, a 2400 x 1080 view gives 1920 * 2400 / 1080 = 4266.67, so 4267
        // x 1920, just under the cap of 4320.
        const float width = std::min(kPlayHeight * p_viewWidth / p_viewHeight, kPlayWidth * kMostStretch);
        return {std::max(kPlayWidth, static_cast<int>(std::lround(width))), kPlayHeight};
    }
    const float height = std::min(kPlayWidth * p_viewHeight / p_viewWidth, kPlayHeight * kMostStretch);
    return {kPlayWidth, std::max(kPlayHeight, static_cast<int>(std::lround(height)))};
}

Letterbox Letterbox::Fit(float p_viewWidth, float p_viewHeight, float p_gameWidth, float p_gameHeight) {
    Letterbox box;
    if (!(p_viewWidth > 0.0f) || !(p_viewHeight > 0.0f) || !(p_gameWidth > 0.0f) || !(p_gameHeight > 0.0f)) return box;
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
    // View y runs down and game y runs up, so the box's top edge (v = 0) maps to p_gameHeight.
    return {u * p_gameWidth, (1.0f - v) * p_gameHeight};
}

bool Letterbox::Contains(engine::Vector2 p_viewPoint) const {
    return !empty() && p_viewPoint.x >= left && p_viewPoint.x <= left + width && p_viewPoint.y >= top &&
           p_viewPoint.y <= top + height;
}

PixelRect Letterbox::Pixels(int p_viewWidth, int p_viewHeight) const {
    if (empty() || p_viewWidth < 1 || p_viewHeight < 1) return {};
    PixelRect r;
    r.width = std::clamp(static_cast<int>(std::lround(width)), 1, p_viewWidth);
    r.height = std::clamp(static_cast<int>(std::lround(height)), 1, p_viewHeight);
    // The division rounds down: a width of 100 in a view of 101 gives x = 0, with the spare pixel
    // on the right. For y it ends up at the top, since the origin is the lower-left corner.
    r.x = (p_viewWidth - r.width) / 2;
    r.y = (p_viewHeight - r.height) / 2;
    return r;
}

}  // namespace platform
