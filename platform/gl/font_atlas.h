#pragma once
// FontAtlas: one TrueType font baked once (stb_truetype) into an 8-bit coverage atlas, and the
// layout of UI texts into glyph quads. Covers printable ASCII and Latin-1 (U+0020..U+007E,
// U+00A0..U+00FF); any other code point, and broken UTF-8, draws as '?'. A small white block in
// the atlas lets untextured quads (images) share the text's draw call. No GL here: the renderer
// uploads pixels().
//
// Layout, in the rect's own units with the origin at its lower-left corner and y up:
// - fontSize is the height from the font's ascent to its descent; lines are fontSize plus the
//   font's line gap apart.
// - Lines break at '\n' and, when a line would grow wider than the rect, at its last space
//   (a single word wider than the rect overflows). Text taller than the rect overflows too.
// - The block of lines sits at the rect's top, middle or bottom and each line at its left,
//   centre or right, as the alignment says.
// Layout allocates nothing once its buffers have grown to the longest text.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/ui/text.h"

namespace platform {

// A glyph's rectangle in rect units (x0, y0 lower left) and atlas coordinates (u0, v0 at that
// corner; v grows downwards in the atlas, so v0 > v1).
struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

class FontAtlas {
public:
    static constexpr int kAtlasSize = 1024;

    // Reads and bakes the font at p_bakeHeight pixels; false with r_error naming the file when
    // it cannot be read, is not a font, or does not fit the atlas. A failed load keeps nothing.
    bool Load(const std::string& p_path, float p_bakeHeight, std::string& r_error);
    bool loaded() const { return m_loaded; }

    int width() const { return kAtlasSize; }
    int height() const { return kAtlasSize; }
    // Row 0 first, one coverage byte per pixel.
    const std::vector<std::uint8_t>& pixels() const { return m_pixels; }
    // Atlas coordinates of fully covered texels, for solid quads.
    engine::Vector2 whiteUv() const;

    // Width of one line (no breaks) at the size.
    float MeasureLine(std::string_view p_text, float p_fontSize) const;
    // Appends the quads of p_text laid out in a p_rectSize rect. Nothing when not loaded.
    void Layout(std::string_view p_text, float p_fontSize, engine::Vector2 p_rectSize, engine::TextAnchor p_alignment,
                std::vector<GlyphQuad>& r_out);

private:
    struct Glyph {
        std::uint16_t x0, y0, x1, y1;  // in the atlas
        float xoff, yoff, xoff2, yoff2;
        float xadvance;
    };
    struct Line {
        std::size_t begin, end;  // bytes of the text
        float width;             // at the bake size
    };
    static constexpr int kFirstLow = 0x20, kLowCount = 0x7F - 0x20;
    static constexpr int kFirstHigh = 0xA0, kHighCount = 0x100 - 0xA0;

    const Glyph& GlyphFor(std::uint32_t p_codePoint) const;
    void BreakLines(std::string_view p_text, float p_maxWidth);

    bool m_loaded = false;
    float m_bakeHeight = 0.0f;
    float m_ascent = 0.0f;   // at the bake size, above the baseline
    float m_descent = 0.0f;  // at the bake size, below the baseline (negative)
    float m_lineGap = 0.0f;
    std::array<Glyph, kLowCount + kHighCount> m_glyphs{};
    std::vector<std::uint8_t> m_pixels;
    std::vector<Line> m_lines;  // scratch of Layout
};

}  // namespace platform
