#pragma once
// Letterbox: where a fixed-shape game screen sits in a view of another shape. The game screen
// keeps its aspect and is as large as fits, centred; the rest of the view is bars. Also maps
// view points (top-left origin, y down: browser and window coordinates) to game-screen pixels
// (lower-left origin, y up). No platform code here: the window and the browser share it.
// With the game screen made the view's own shape (GameScreenFor) there are no bars.
#include "engine/math/vector2.h"

namespace platform {

// A rectangle in a target's whole pixels with the origin at its lower-left corner (as GL
// viewports).
struct PixelRect {
    int x = 0, y = 0;
    int width = 0, height = 0;
};

struct ScreenSize {
    int width = 0, height = 0;
};

// The game screen for a view of this shape: 1080 x 1920 extended to it, taller (more height) or
// wider (more width), so that the 9:16 play inside keeps its 1080 x 1920 pixels. Shapes beyond
// four times the play's height or width are cut there (bars on such a strip); a view with no
// area gives 1080 x 1920.
ScreenSize GameScreenFor(float p_viewWidth, float p_viewHeight);

struct Letterbox {
    // The game screen's rectangle in view units, from the view's top-left corner.
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    // A view of p_viewWidth x p_viewHeight holding a game screen of p_gameWidth x p_gameHeight.
    // A view with no area gives an empty rectangle.
    static Letterbox Fit(float p_viewWidth, float p_viewHeight, float p_gameWidth, float p_gameHeight);

    bool empty() const { return width <= 0.0f || height <= 0.0f; }

    // A view point in game-screen pixels. Points outside the rectangle (a finger that slid into
    // a bar) map outside the game screen, unclamped, so that drags keep their full movement.
    engine::Vector2 ToGameScreen(engine::Vector2 p_viewPoint, float p_gameWidth, float p_gameHeight) const;
    // On the game screen, its edges included (a press on the bars is not a touch of the game).
    bool Contains(engine::Vector2 p_viewPoint) const;

    // The rectangle in whole pixels of a view of p_viewWidth x p_viewHeight pixels (the one it
    // was fitted to), centred, an odd pixel left to the bars; empty when the box is.
    PixelRect Pixels(int p_viewWidth, int p_viewHeight) const;
};

}  // namespace platform
