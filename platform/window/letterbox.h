#pragma once
// Letterboxing the portrait game screen into a window of any shape, and mapping the mouse back.
// The game screen (1080 x 1920 game pixels, origin lower-left) is scaled uniformly to the largest
// size that fits, centred; the rest of the window is bars. Plain functions, so that the mapping
// is tested without a window.
#include <optional>

#include "engine/math/vector2.h"

namespace platform {

// A rectangle in a target's pixels with the origin at its lower-left corner (as GL viewports).
struct Letterbox {
    int x = 0, y = 0;
    int width = 0, height = 0;
};

// The game screen's place in a target of p_targetWidth x p_targetHeight pixels; an empty box
// when either size is below 1.
Letterbox FitLetterbox(int p_targetWidth, int p_targetHeight, int p_gameWidth = 1080, int p_gameHeight = 1920);

// A window point (origin top-left, as the mouse reports it, in window units) as game pixels
// (origin lower-left). Points outside the game screen map too, beyond its edges: a drag that
// leaves the screen keeps moving the finger.
engine::Vector2 WindowToGame(engine::Vector2 p_cursor, int p_windowWidth, int p_windowHeight, int p_gameWidth = 1080,
                             int p_gameHeight = 1920);

// As WindowToGame, but nothing for a point on the bars or outside the window (the screen's edges
// count as inside): a press there is not a touch of the game.
std::optional<engine::Vector2> WindowToGameInside(engine::Vector2 p_cursor, int p_windowWidth, int p_windowHeight,
                                                  int p_gameWidth = 1080, int p_gameHeight = 1920);

}  // namespace platform
