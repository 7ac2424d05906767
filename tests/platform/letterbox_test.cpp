// The game screen letterboxed into views of any shape (a page, a window), in view units and in
// whole pixels, and view points mapped back to game pixels (origin lower-left), with presses on
// the bars told apart.
#include <gtest/gtest.h>

#include "platform/touch/letterbox.h"

using platform::Letterbox;
using platform::PixelRect;

namespace {

constexpr float kW = 1080, kH = 1920;

Letterbox Fit(float p_w, float p_h) { return Letterbox::Fit(p_w, p_h, kW, kH); }

}  // namespace

TEST(Letterbox, KeepsTheGameShapeCentredInAnyView) {
    struct Case {
        float viewW, viewH;
        Letterbox expected;
    };
    const Case cases[] = {
        {1080, 1920, {0, 0, 1080, 1920}},           // the game's own shape
        {360, 640, {0, 0, 360, 640}},               // the same shape, smaller
        {412, 915, {0, 91.2778f, 412, 732.4444f}},  // a tall phone: bars above and below
        {1920, 1080, {656.25f, 0, 607.5f, 1080}},   // landscape: bars left and right
        {900, 900, {196.875f, 0, 506.25f, 900}},
    };
    for (const Case& c : cases) {
        const Letterbox box = Fit(c.viewW, c.viewH);
        EXPECT_NEAR(box.left, c.expected.left, 1e-3f) << c.viewW << "x" << c.viewH;
        EXPECT_NEAR(box.top, c.expected.top, 1e-3f) << c.viewW << "x" << c.viewH;
        EXPECT_NEAR(box.width, c.expected.width, 1e-3f) << c.viewW << "x" << c.viewH;
        EXPECT_NEAR(box.height, c.expected.height, 1e-3f) << c.viewW << "x" << c.viewH;
    }
    EXPECT_TRUE(Fit(0, 800).empty());
    EXPECT_TRUE(Fit(800, -1).empty());
}

TEST(Letterbox, InWholePixelsFromTheLowerLeftTheOddPixelIsABar) {
    const struct {
        int w, h;
        PixelRect expected;
    } cases[] = {
        {540, 960, {0, 0, 540, 960}},                                       // the same shape: no bars
        {1080, 1920, {0, 0, 1080, 1920}}, {1000, 960, {230, 0, 540, 960}},  // wider: bars left and right
        {540, 1200, {0, 120, 540, 960}},                                    // taller: bars above and below
        {541, 960, {0, 0, 540, 960}},                                       // one pixel over
        {0, 960, {0, 0, 0, 0}},                                             // minimised
    };
    for (const auto& c : cases) {
        const PixelRect r = Fit(static_cast<float>(c.w), static_cast<float>(c.h)).Pixels(c.w, c.h);
        EXPECT_EQ(r.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.expected.y) << c.w << "x" << c.h;
        EXPECT_EQ(r.width, c.expected.width) << c.w << "x" << c.h;
        EXPECT_EQ(r.height, c.expected.height) << c.w << "x" << c.h;
    }
}

TEST(Letterbox, MapsViewPointsToGamePixelsFromTheLowerLeft) {
    const struct {
        const char* what;
        float w, h;
        float x, y;
        bool inside;
        float gameX, gameY;
    } cases[] = {
        {"window centre", 540, 960, 270, 480, true, 540, 960},
        {"top-left corner", 540, 960, 0, 0, true, 0, 1920},
        {"near the bottom-right", 540, 960, 539, 959, true, 1078, 2},
        {"a tenth of the width in", 540, 960, 54, 480, true, 108, 960},
        {"centre of a wide window", 1000, 960, 500, 480, true, 540, 960},
        {"left bar of a wide window", 1000, 960, 100, 480, false, -260, 960},
        {"top bar of a tall window", 540, 1200, 270, 60, false, 540, 2040},
        {"below the window", 540, 960, 270, 1000, false, 540, -80},
        {"landscape: top-left of the game", 1920, 1080, 656.25f, 0, true, 0, 1920},
        {"landscape: bottom-right", 1920, 1080, 1263.75f, 1080, true, 1080, 0},
        {"landscape: far in the left bar, not clamped", 1920, 1080, 0, 540, false, -1166.6667f, 960},
    };
    for (const auto& c : cases) {
        const Letterbox box = Fit(c.w, c.h);
        const engine::Vector2 p = box.ToGameScreen({c.x, c.y}, kW, kH);
        EXPECT_NEAR(p.x, c.gameX, 1e-2f) << c.what;
        EXPECT_NEAR(p.y, c.gameY, 1e-2f) << c.what;
        EXPECT_EQ(box.Contains({c.x, c.y}), c.inside) << c.what;
    }
    EXPECT_FALSE(Fit(0, 960).Contains({0, 0}));
}

TEST(Letterbox, ADragOfATenthOfTheViewIs108GamePixelsAtAnySize) {
    for (float width : {270.0f, 540.0f, 720.0f, 1080.0f}) {
        const float height = width * 16 / 9;
        const Letterbox box = Fit(width, height);
        const float a = box.ToGameScreen({width * 0.3f, height * 0.5f}, kW, kH).x;
        const float b = box.ToGameScreen({width * 0.4f, height * 0.5f}, kW, kH).x;
        EXPECT_NEAR(b - a, 108.0f, 0.01f) << width;
    }
}

// The game screen takes the view's shape: the 9:16 play keeps its 1080 x 1920 inside, the rest
// is more screen, not bars.
TEST(GameScreenFor, ExtendsThePlayToTheViewsShape) {
    struct Case {
        float viewWidth, viewHeight;
        int width, height;
    };
    const Case cases[] = {
        {390, 844, 1080, 2337},    // a tall phone: more above and below
        {1600, 900, 3413, 1920},   // a wide window: more at the sides
        {360, 640, 1080, 1920},    // 9:16 itself
        {1080, 1920, 1080, 1920},  //
        {100, 5000, 1080, 7680},   // a strip: cut at four times the play's height
        {0, 900, 1080, 1920},      // no area
        {1600, -1, 1080, 1920},
    };
    for (const Case& c : cases) {
        const platform::ScreenSize s = platform::GameScreenFor(c.viewWidth, c.viewHeight);
        EXPECT_EQ(s.width, c.width) << c.viewWidth << " x " << c.viewHeight;
        EXPECT_EQ(s.height, c.height) << c.viewWidth << " x " << c.viewHeight;
    }
}

TEST(GameScreenFor, FillsTheViewSoADragOfTheSameShareOfThePlaySteersTheSame) {
    // 54 px of the play's 1080 at any shape, for a finger moving a twentieth of the play's width.
    for (const auto& [w, h] : {std::pair{390.0f, 844.0f}, std::pair{1600.0f, 900.0f}, std::pair{540.0f, 960.0f}}) {
        const platform::ScreenSize s = platform::GameScreenFor(w, h);
        const Letterbox box = Letterbox::Fit(w, h, static_cast<float>(s.width), static_cast<float>(s.height));
        EXPECT_NEAR(box.left, 0.0f, 0.5f);
        EXPECT_NEAR(box.top, 0.0f, 0.5f);
        const float playWidthInView = box.width * kW / static_cast<float>(s.width);
        const float a = box.ToGameScreen({w * 0.5f, h * 0.5f}, s.width, s.height).x;
        const float b = box.ToGameScreen({w * 0.5f + playWidthInView / 20.0f, h * 0.5f}, s.width, s.height).x;
        EXPECT_NEAR(b - a, 54.0f, 0.01f) << w << " x " << h;
    }
}
