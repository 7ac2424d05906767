#pragma once
// Screen: the size of the game's drawing surface in pixels (1080 x 1920 portrait until the
// platform reports the window or canvas). Screen points have their origin at the lower left.
//
// The game is laid out for 9:16. A screen of another shape is that view extended: the play area
// is the largest 9:16 rectangle inside the screen, centred, and the camera and the canvases scale
// by it, so a taller screen shows more above and below and a wider one more at the sides, never
// less of the play. The safe area is the part of the screen that no notch or rounded corner
// covers; the screens' layouts keep inside it.
#include "engine/math/rect.h"

namespace engine {

class Screen {
public:
    Screen() = delete;

    static int width();
    static int height();
    // Sizes below 1 pixel are refused with a logged error; the size stays as it was.
    static void SetSize(int p_width, int p_height);

    // The centred 9:16 play area, in screen pixels.
    static Rect playArea();
    // The screen less the insets (pixels from each edge; negative ones count as 0, and insets that
    // would leave nothing are ignored).
    static Rect safeArea();
    static void SetSafeInsets(float p_left, float p_top, float p_right, float p_bottom);

    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;
};

}  // namespace engine
