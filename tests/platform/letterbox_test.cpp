// The game screen letterboxed into windows of any shape, and the mouse mapped back to game
// pixels (origin lower-left), with presses on the bars left out.
#include <gtest/gtest.h>

#include "platform/window/letterbox.h"

using platform::FitLetterbox;
using platform::WindowToGame;
using platform::WindowToGameInside;

TEST(Letterbox, FitsThePortraitScreenCentredWithBars) {
    const struct {
        int w, h;
        int x, y, bw, bh;
    } cases[] = {
        {540, 960, 0, 0, 540, 960},        // the same shape: no bars
        {1080, 1920, 0, 0, 1080, 1920},
        {1000, 960, 230, 0, 540, 960},     // wider: bars left and right
        {540, 1200, 0, 120, 540, 960},     // taller: bars above and below
        {541, 960, 0, 0, 540, 960},        // one pixel over: the odd pixel is a bar
        {0, 960, 0, 0, 0, 0},              // minimised
    };
    for (const auto& c : cases) {
        const auto box = FitLetterbox(c.w, c.h);
        EXPECT_EQ(box.x, c.x) << c.w << "x" << c.h;
        EXPECT_EQ(box.y, c.y) << c.w << "x" << c.h;
        EXPECT_EQ(box.width, c.bw) << c.w << "x" << c.h;
        EXPECT_EQ(box.height, c.bh) << c.w << "x" << c.h;
    }
}

TEST(Letterbox, MapsWindowPointsToGamePixelsFromTheLowerLeft) {
    const struct {
        const char* what;
        int w, h;
        float cx, cy;
        bool inside;
        float gx, gy;
    } cases[] = {
        {"window centre", 540, 960, 270, 480, true, 540, 960},
        {"top-left corner", 540, 960, 0, 0, true, 0, 1920},
        {"near the bottom-right", 540, 960, 539, 959, true, 1078, 2},
        {"a tenth of the width in", 540, 960, 54, 480, true, 108, 960},
        {"centre of a wide window", 1000, 960, 500, 480, true, 540, 960},
        {"left bar of a wide window", 1000, 960, 100, 480, false, -260, 960},
        {"top bar of a tall window", 540, 1200, 270, 60, false, 540, 2040},
        {"below the window", 540, 960, 270, 1000, false, 540, -80},
    };
    for (const auto& c : cases) {
        const engine::Vector2 game = WindowToGame({c.cx, c.cy}, c.w, c.h);
        EXPECT_NEAR(game.x, c.gx, 0.01f) << c.what;
        EXPECT_NEAR(game.y, c.gy, 0.01f) << c.what;
        const auto inside = WindowToGameInside({c.cx, c.cy}, c.w, c.h);
        EXPECT_EQ(inside.has_value(), c.inside) << c.what;
    }
}

TEST(Letterbox, ADragOfATenthOfTheWindowIs108GamePixelsAtAnySize) {
    for (int width : {270, 540, 720, 1080}) {
        const int height = width * 16 / 9;
        const float a = WindowToGame({width * 0.3f, height * 0.5f}, width, height).x;
        const float b = WindowToGame({width * 0.4f, height * 0.5f}, width, height).x;
        EXPECT_NEAR(b - a, 108.0f, 0.01f) << width;
    }
}
