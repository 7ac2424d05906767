/*
 * Keeps one drawing size and one set of insets for the whole program and works out both rectangles
 * anew at each call. SetSize lets only positive sides through, which the play area's arithmetic
 * relies on. Insets are stored as given and judged in safeArea, against the size of that moment,
 * so the two setters may be called in either order.
 */
#include "engine/render/screen.h"

#include <algorithm>
#include <string>

#include "engine/services/log.h"

namespace engine {

namespace {
int g_width = Screen::kDefaultWidth;
int g_height = Screen::kDefaultHeight;
float g_insets[4] = {};  // left, top, right, bottom
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }

void Screen::SetSize(int p_width, int p_height) {
    if (p_width < 1 || p_height < 1) {
        Log::Error("Screen size " + std::to_string(p_width) + " x " + std::to_string(p_height) +
                   " refused: both sides must be at least 1 pixel");
        return;
    }
    g_width = p_width;
    g_height = p_height;
}

Rect Screen::playArea() {
    const float w = static_cast<float>(g_width), h = static_cast<float>(g_height);
    // Cross-multiplied so that a screen of exactly 9:16 gives itself, to the bit.
    if (w * kDefaultHeight > h * kDefaultWidth) {
        // Wider than 9:16, so the height limits: 1920 x 1080 gives a play width of 607.5 starting
        // at x = 656.25.
        const float playWidth = h * kDefaultWidth / kDefaultHeight;
        return {(w - playWidth) * 0.5f, 0.0f, playWidth, h};
    }
    // Here the width limits: 1080 x 2400 gives a height of 1920 starting at y = 240.
    const float playHeight = w * kDefaultHeight / kDefaultWidth;
    return {0.0f, (h - playHeight) * 0.5f, w, playHeight};
}

Rect Screen::safeArea() {
    const float w = static_cast<float>(g_width), h = static_cast<float>(g_height);
    const float left = std::max(0.0f, g_insets[0]), top = std::max(0.0f, g_insets[1]);
    const float right = std::max(0.0f, g_insets[2]), bottom = std::max(0.0f, g_insets[3]);
    // If one pair meets or crosses, all four are dropped: 600 + 480 on a width of 1080 leaves
    // nothing, so the whole screen is returned.
    if (!(left + right < w) || !(top + bottom < h)) return {0.0f, 0.0f, w, h};
    return Rect::MinMaxRect(left, bottom, w - right, h - top);
}

void Screen::SetSafeInsets(float p_left, float p_top, float p_right, float p_bottom) {
    g_insets[0] = p_left;
    g_insets[1] = p_top;
    g_insets[2] = p_right;
    g_insets[3] = p_bottom;
}

}  // namespace engine
