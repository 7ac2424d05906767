// Baking the UI font and laying texts out in their rects: alignment, line breaks, and the
// code points the atlas does not hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/gl/font_atlas.h"

using engine::TextAnchor;
using engine::Vector2;
using platform::FontAtlas;
using platform::GlyphQuad;

namespace {

// Bakes a system font into an atlas, lays short texts out in rects and checks the resulting glyph
// quads by position, count and texture coordinates. The fixture loads the font afresh for each of
// its tests and skips them where the font file is not installed. Quads are in the rect's units
// with y growing upwards, so y1 is a glyph's top and later lines have smaller y values. The last
// test stands outside the fixture because it needs fonts that fail to load.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Starts inside out, so that the first quad merged in replaces all four bounds; an empty list
// leaves it that way.
struct Box {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
Box Extent(const std::vector<GlyphQuad>& quads) {
    Box b;
    for (const GlyphQuad& q : quads)
        b = {std::min(b.x0, q.x0), std::min(b.y0, q.y0), std::max(b.x1, q.x1), std::max(b.y1, q.y1)};
    return b;
}

class FontAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping or failing in SetUp keeps the test body from running, so the bodies can rely on
        // a loaded font.
        if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "font missing: " << kFont;
        std::string error;
        // Baked at 64 but laid out at 20 by default, so the quads are scaled from the baked size.
        ASSERT_TRUE(font.Load(kFont, 64.0f, error)) << error;
    }
    std::vector<GlyphQuad> Layout(const std::string& text, Vector2 rect, TextAnchor alignment, float size = 20.0f) {
        std::vector<GlyphQuad> quads;
        font.Layout(text, size, rect, alignment, quads);
        return quads;
    }
    FontAtlas font;
};

}  // namespace

TEST_F(FontAtlasTest, AlignmentPlacesTheLineInTheRect) {
    const Vector2 rect{400, 100};
    const float width = font.MeasureLine("Hair", 20.0f);
    ASSERT_GT(width, 20.0f);
    struct Case {
        TextAnchor anchor;
        float left;  // where the line's pen starts
        int row;     // 0 top, 1 middle, 2 bottom
    };
    // The left edge follows from the free space: none of it for left, half for centre and all of
    // it for right, 400 - width.
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0.0f, 0},
        {TextAnchor::UpperCenter, (400 - width) / 2, 0},
        {TextAnchor::UpperRight, 400 - width, 0},
        {TextAnchor::MiddleLeft, 0.0f, 1},
        {TextAnchor::MiddleCenter, (400 - width) / 2, 1},
        {TextAnchor::LowerRight, 400 - width, 2},
    };
    for (const Case& c : cases) {
        const Box b = Extent(Layout("Hair", rect, c.anchor));
        EXPECT_NEAR(b.x0, c.left, 3.0f) << static_cast<int>(c.anchor);  // 'H' starts a little right of the pen
        EXPECT_NEAR(b.x1, c.left + width, 3.0f) << static_cast<int>(c.anchor);
        const float middle = (b.y0 + b.y1) / 2;
        if (c.row == 0) {  // the glyphs' tops just under the rect's top
            EXPECT_GT(b.y1, 100 - 20.0f) << static_cast<int>(c.anchor);
            EXPECT_LE(b.y1, 100.0f) << static_cast<int>(c.anchor);
        } else if (c.row == 1) {
            // The middle of the ink is not exactly the middle of the line, hence the wide
            // tolerance.
            EXPECT_NEAR(middle, 50.0f, 5.0f) << static_cast<int>(c.anchor);
        } else {
            // "Hair" has no descenders, so its lowest ink is near the baseline and stays a little
            // above the rect's bottom.
            EXPECT_GE(b.y0, 0.0f) << static_cast<int>(c.anchor);
            EXPECT_LT(b.y0, 20.0f) << static_cast<int>(c.anchor);
        }
    }
}

TEST_F(FontAtlasTest, LinesBreakAtNewlinesAndAtTheLastSpaceThatFits) {
    const float word = font.MeasureLine("run", 20.0f);
    const float lineHeight = [&] {
        const Box one = Extent(Layout("H", {500, 500}, TextAnchor::UpperLeft));
        const Box two = Extent(Layout("H\nH", {500, 500}, TextAnchor::UpperLeft));
        // Both texts start at the same top, so the lowest edge drops by exactly one line when the
        // second H is added.
        return one.y0 - two.y0;
    }();
    EXPECT_GE(lineHeight, 20.0f);  // the font size, plus the font's line gap
    EXPECT_LT(lineHeight, 30.0f);

    // "run run run" in a rect a little wider than two words: the third wraps.
    const auto wrapped = Layout("run run run", {word * 2.5f, 500}, TextAnchor::UpperLeft);
    // Spaces produce no quads, so three words of three letters give nine: 0 to 2, 3 to 5 and 6 to
    // 8 are the words.
    ASSERT_EQ(wrapped.size(), 9u);
    EXPECT_NEAR(wrapped[6].x0, wrapped[0].x0, 0.01f);
    EXPECT_NEAR(wrapped[6].y0, wrapped[0].y0 - lineHeight, 0.01f);
    EXPECT_NEAR(wrapped[3].y0, wrapped[0].y0, 0.01f);

    // A word wider than the rect stays whole on its line.
    const auto whole = Layout("whip", {5, 500}, TextAnchor::UpperLeft);
    ASSERT_EQ(whole.size(), 4u);
    const Box b = Extent(whole);
    // Less than one line height from lowest to highest ink means that nothing wrapped.
    EXPECT_LT(b.y1 - b.y0, lineHeight);
    EXPECT_GT(whole[3].x0, whole[0].x0);
}

TEST_F(FontAtlasTest, CodePointsOutsideTheAtlasAndBrokenUtf8DrawAsQuestionMarks) {
    const auto question = Layout("?", {500, 100}, TextAnchor::UpperLeft);
    ASSERT_EQ(question.size(), 1u);
    for (const std::string text : {"\xE2\x82\xAC", "\xFF", "\xC3"}) {  // euro sign, a stray byte, cut short
        const auto quads = Layout(text, {500, 100}, TextAnchor::UpperLeft);
        // One quad for the three bytes of the euro sign shows that they are decoded as one code
        // point, not replaced byte by byte.
        ASSERT_EQ(quads.size(), 1u) << text;
        // Equal texture coordinates mean the same glyph in the atlas.
        EXPECT_EQ(quads[0].u0, question[0].u0);
        EXPECT_EQ(quads[0].v0, question[0].v0);
    }
    const auto accented = Layout("\xC3\xA9", {500, 100}, TextAnchor::UpperLeft);  // e acute is in the atlas
    ASSERT_EQ(accented.size(), 1u);
    EXPECT_NE(accented[0].u0, question[0].u0);
}

TEST_F(FontAtlasTest, AtlasHoldsCoverageAndASolidWhiteBlock) {
    const auto& pixels = font.pixels();
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(font.width()) * font.height());
    const Vector2 white = font.whiteUv();
    // The coordinates are fractions of the atlas size; scaled to a column and row, they index the
    // row-major array of one byte per pixel.
    const int x = static_cast<int>(white.x * font.width()), y = static_cast<int>(white.y * font.height());
    EXPECT_EQ(pixels[static_cast<std::size_t>(y) * font.width() + x], 255);
    // Enough pixels above half coverage show that glyphs were really drawn, not just the white
    // block.
    EXPECT_GT(std::count_if(pixels.begin(), pixels.end(), [](std::uint8_t p) { return p > 128; }), 10000);
}

TEST(FontAtlas, FilesThatAreNotFontsAreRefusedByName) {
    const std::string notAFont = (std::filesystem::temp_directory_path() / "hairwhip_not_a_font.ttf").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // reads it.
    std::ofstream(notAFont) << "plain text, no glyphs";
    for (const std::string& path : {std::string("/nonexistent/DejaVuSans.ttf"), notAFont}) {
        FontAtlas font;
        std::string error;
        EXPECT_FALSE(font.Load(path, 64.0f, error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_FALSE(font.loaded());
        std::vector<GlyphQuad> quads;
        // After a failed load, Layout must still be callable and yield no quads.
        font.Layout("text", 20.0f, {100, 100}, TextAnchor::UpperLeft, quads);
        EXPECT_TRUE(quads.empty());
    }
    std::filesystem::remove(notAFont);
}
