/*
 * Fits a game screen into a target of another shape and maps window points back through that fit.
 * FitLetterbox is the single source of the box, and both mapping functions call it with the
 * window's size, so the mouse and the box agree as long as they are given the same sizes.
 */
#include "platform/window/letterbox.h"

#include <algorithm>
#include <cmath>

namespace platform {

Letterbox FitLetterbox(int p_targetWidth, int p_targetHeight, int p_gameWidth, int p_gameHeight) {
    if (p_targetWidth < 1 || p_targetHeight < 1 || p_gameWidth < 1 || p_gameHeight < 1) return {};
    // The smaller ratio wins, so neither side overflows. A 1080 x 1920 game in a 1080 x 1080
    // target gets min(1, 0.5625): width 607.5 rounds to 608, height is 1080, and x is (1080 - 608)
    // / 2 = 236.
    const double scale = std::min(static_cast<double>(p_targetWidth) / p_gameWidth,
                                  static_cast<double>(p_targetHeight) / p_gameHeight);
    Letterbox box;
    // The lower bound keeps a very thin box from rounding to 0, so a width below 1 can stand for
    // invalid sizes alone.
    box.width = std::clamp(static_cast<int>(std::lround(p_gameWidth * scale)), 1, p_targetWidth);
    box.height = std::clamp(static_cast<int>(std::lround(p_gameHeight * scale)), 1, p_targetHeight);
    box.x = (p_targetWidth - box.width) / 2;
    box.y = (p_targetHeight - box.height) / 2;
    return box;
}

engine::Vector2 WindowToGame(engine::Vector2 p_cursor, int p_windowWidth, int p_windowHeight, int p_gameWidth,
                             int p_gameHeight) {
    const Letterbox box = FitLetterbox(p_windowWidth, p_windowHeight, p_gameWidth, p_gameHeight);
    if (box.width < 1) return {};
    // The window's y runs down from the top; the box's y (like the game's) up from the bottom.
    const double fromLeft = p_cursor.x - box.x;
    // In a 540 x 960 window the box fills everything, so cursor (270, 240) is 720 from the bottom
    // and maps to game point (540, 1440).
    const double fromBottom = (p_windowHeight - p_cursor.y) - box.y;
    return {static_cast<float>(fromLeft * p_gameWidth / box.width),
            static_cast<float>(fromBottom * p_gameHeight / box.height)};
}

std::optional<engine::Vector2> WindowToGameInside(engine::Vector2 p_cursor, int p_windowWidth, int p_windowHeight,
                                                  int p_gameWidth, int p_gameHeight) {
    const Letterbox box = FitLetterbox(p_windowWidth, p_windowHeight, p_gameWidth, p_gameHeight);
    // Tested here because WindowToGame answers invalid sizes with a default vector, which a caller
    // could not tell from a real point.
    if (box.width < 1) return std::nullopt;
    const engine::Vector2 game = WindowToGame(p_cursor, p_windowWidth, p_windowHeight, p_gameWidth, p_gameHeight);
    if (game.x < 0 || game.y < 0 || game.x > static_cast<float>(p_gameWidth) || game.y > static_cast<float>(p_gameHeight))
        return std::nullopt;
    return game;
}

}  // namespace platform
