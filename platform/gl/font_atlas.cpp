/*
 * Bakes two ranges of a TrueType font's characters into one square coverage image and lays out
 * text as textured quads from it. Load must succeed first; until then MeasureLine returns 0 and
 * Layout adds nothing. Glyph metrics are kept in pixels at the bake height, and the text methods
 * scale them by font size over bake height. Layout has BreakLines fill m_lines with byte ranges
 * and widths, then walks those ranges with the same decoder and the same advances, so that both
 * passes agree.
 */
#include "platform/gl/font_atlas.h"

#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace platform {

namespace {

constexpr int kWhiteBlock = 4;                          // side of the solid block, lower-left of the atlas
// The packer is denied the last 8 rows; the block fills the lower 4 of them and the other 4 stay
// empty between it and the glyphs.
constexpr int kPackHeight = FontAtlas::kAtlasSize - 8;  // glyphs stay above the block
constexpr int kPadding = 4;                             // keeps neighbours apart in the smaller mip levels
// Must lie in the low range, since GlyphFor subtracts kFirstLow from it unchecked.
constexpr std::uint32_t kFallback = '?';

// One code point from UTF-8 at p_at, which moves past it; a broken sequence gives U+FFFD and
// moves one byte.
std::uint32_t NextCodePoint(std::string_view p_text, std::size_t& p_at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(p_text[i]); };
    const std::uint8_t lead = byte(p_at);
    int extra = 0;
    std::uint32_t cp = 0;
    if (lead < 0x80) {
        ++p_at;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07u;
    } else {
        ++p_at;
        return 0xFFFD;
    }
    if (p_at + static_cast<std::size_t>(extra) >= p_text.size()) {  // cut short by the end
        ++p_at;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const std::uint8_t b = byte(p_at + static_cast<std::size_t>(k));
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is passed, so the byte that broke the sequence is read again as a
            // possible start and a good character there is not lost.
            ++p_at;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: for C3 A9 the lead leaves 3, and 3 * 64 + 0x29
        // gives 0xE9.
        cp = (cp << 6) | (b & 0x3Fu);
    }
    p_at += static_cast<std::size_t>(extra) + 1;
    return cp;
}

std::uint32_t ReadU32(const std::vector<unsigned char>& p_data, std::size_t p_at) {
    return (std::uint32_t{p_data[p_at]} << 24) | (std::uint32_t{p_data[p_at + 1]} << 16) |
           (std::uint32_t{p_data[p_at + 2]} << 8) | std::uint32_t{p_data[p_at + 3]};
}

// stb_truetype trusts the file's offsets; check that the table directory and every table it
// names lie inside the data before handing it over.
bool LooksLikeTrueType(const std::vector<unsigned char>& p_data) {
    if (p_data.size() < 12) return false;
    const std::uint32_t tag = ReadU32(p_data, 0);
    if (tag != 0x00010000u && tag != 0x74727565u /* true */) return false;
    const std::size_t tables = (std::size_t{p_data[4]} << 8) | p_data[5];
    if (tables == 0 || 12 + tables * 16 > p_data.size()) return false;
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t entry = 12 + i * 16;
        // Held in 64 bits so that the sum cannot wrap: 0xFFFFFFF0 + 0x20 would be 0x10 in 32 bits
        // and pass the check.
        const std::uint64_t offset = ReadU32(p_data, entry + 8), length = ReadU32(p_data, entry + 12);
        if (offset + length > p_data.size()) return false;
    }
    return true;
}

}  // namespace

// Marks the atlas unloaded before anything can fail and sets m_loaded again as the last step, so a
// failed load also ends the use of a font loaded earlier.
bool FontAtlas::Load(const std::string& p_path, float p_bakeHeight, std::string& r_error) {
    m_loaded = false;
    m_pixels.clear();
    std::ifstream file(p_path, std::ios::binary);
    if (!file) {
        r_error = "Cannot read font '" + p_path + "'";
        return false;
    }
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (!LooksLikeTrueType(data) || !stbtt_InitFont(&info, data.data(), 0)) {
        r_error = "Font '" + p_path + "' is not a TrueType font";
        return false;
    }
    // Written as a negated range so that NaN is refused too.
    if (!(p_bakeHeight >= 8.0f && p_bakeHeight <= 128.0f)) {
        r_error = "Font '" + p_path + "': bake height " + std::to_string(p_bakeHeight) + " is outside 8..128 pixels";
        return false;
    }

    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
    stbtt_packedchar packed[kLowCount + kHighCount];
    // Both ranges write into one array, the high one straight after the low one; GlyphFor counts
    // on that order.
    stbtt_pack_range ranges[2] = {};
    ranges[0].font_size = p_bakeHeight;
    ranges[0].first_unicode_codepoint_in_range = kFirstLow;
    ranges[0].num_chars = kLowCount;
    ranges[0].chardata_for_range = packed;
    ranges[1].font_size = p_bakeHeight;
    ranges[1].first_unicode_codepoint_in_range = kFirstHigh;
    ranges[1].num_chars = kHighCount;
    ranges[1].chardata_for_range = packed + kLowCount;
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, pixels.data(), kAtlasSize, kPackHeight, kAtlasSize, kPadding, nullptr)) {
        r_error = "Font '" + p_path + "': the glyph packer could not start";
        return false;
    }
    const int fitted = stbtt_PackFontRanges(&pack, data.data(), 0, ranges, 2);
    // Ends the packing before the result is checked, so that the packer's working memory is freed
    // on failure too.
    stbtt_PackEnd(&pack);
    if (!fitted) {
        r_error = "Font '" + p_path + "': the glyphs at " + std::to_string(p_bakeHeight) + " pixels do not fit a " +
                  std::to_string(kAtlasSize) + " atlas";
        return false;
    }
    for (int y = kAtlasSize - kWhiteBlock; y < kAtlasSize; ++y)
        for (int x = 0; x < kWhiteBlock; ++x) pixels[static_cast<std::size_t>(y) * kAtlasSize + x] = 255;

    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    // Makes ascent minus descent equal to the bake height, so in Layout a line without its gap is
    // as high as the font size.
    const float scale = stbtt_ScaleForPixelHeight(&info, p_bakeHeight);
    m_ascent = static_cast<float>(ascent) * scale;
    m_descent = static_cast<float>(descent) * scale;
    m_lineGap = static_cast<float>(lineGap) * scale;
    for (int i = 0; i < kLowCount + kHighCount; ++i) {
        const stbtt_packedchar& p = packed[i];
        m_glyphs[static_cast<std::size_t>(i)] = {p.x0, p.y0, p.x1, p.y1, p.xoff, p.yoff, p.xoff2, p.yoff2, p.xadvance};
    }
    m_bakeHeight = p_bakeHeight;
    m_pixels = std::move(pixels);
    m_loaded = true;
    return true;
}

engine::Vector2 FontAtlas::whiteUv() const {
    const float size = static_cast<float>(kAtlasSize);
    return {kWhiteBlock * 0.5f / size, (size - kWhiteBlock * 0.5f) / size};
}

const FontAtlas::Glyph& FontAtlas::GlyphFor(std::uint32_t p_codePoint) const {
    if (p_codePoint >= kFirstLow && p_codePoint < kFirstLow + kLowCount) return m_glyphs[p_codePoint - kFirstLow];
    if (p_codePoint >= kFirstHigh && p_codePoint < kFirstHigh + kHighCount)
        return m_glyphs[kLowCount + (p_codePoint - kFirstHigh)];
    return m_glyphs[kFallback - kFirstLow];
}

// Treats the text as a single line: line breaks add no width. With a bake height of 64, advances
// adding up to 100 measure 50 at font size 32.
float FontAtlas::MeasureLine(std::string_view p_text, float p_fontSize) const {
    if (!m_loaded) return 0.0f;
    float width = 0.0f;
    for (std::size_t i = 0; i < p_text.size();) {
        std::uint32_t cp = NextCodePoint(p_text, i);
        if (cp == '\r' || cp == '\n') continue;
        if (cp == '\t') cp = ' ';
        width += GlyphFor(cp).xadvance;
    }
    return width * p_fontSize / m_bakeHeight;
}

void FontAtlas::BreakLines(std::string_view p_text, float p_maxWidth) {
    constexpr std::size_t kNone = std::string_view::npos;
    m_lines.clear();
    std::size_t begin = 0;
    float width = 0.0f;
    std::size_t space = kNone;  // byte of the line's last space: where it may break
    float widthBefore = 0.0f;   // the line's width up to that space
    float widthAfter = 0.0f;    // ... and with it
    for (std::size_t i = 0; i < p_text.size();) {
        const std::size_t at = i;
        std::uint32_t cp = NextCodePoint(p_text, i);
        if (cp == '\n') {
            m_lines.push_back({begin, at, width});
            begin = i;
            width = 0.0f;
            space = kNone;
            continue;
        }
        if (cp == '\r') continue;
        if (cp == '\t') cp = ' ';
        const float advance = GlyphFor(cp).xadvance;
        if (cp == ' ') {
            space = at;
            widthBefore = width;
            widthAfter = width + advance;
        } else if (p_maxWidth > 0.0f && width + advance > p_maxWidth && space != kNone) {
            m_lines.push_back({begin, space, widthBefore});
            begin = space + 1;
            width -= widthAfter;
            space = kNone;
        }
        width += advance;
    }
    // Adds the last line even when it is empty, so a text ending in a line break gets one line
    // more.
    m_lines.push_back({begin, p_text.size(), width});
}

// Appends to r_out without clearing it. Positions start at the rectangle's lower left corner with
// y upwards, and lines that do not fit are not cut off.
void FontAtlas::Layout(std::string_view p_text, float p_fontSize, engine::Vector2 p_rectSize,
                       engine::TextAnchor p_alignment, std::vector<GlyphQuad>& r_out) {
    if (!m_loaded || p_text.empty() || !(p_fontSize > 0.0f)) return;
    const float k = p_fontSize / m_bakeHeight;
    BreakLines(p_text, p_rectSize.x / k);

    // Relies on the anchors being numbered row by row from the upper left: 5 gives column 2 and
    // row 1, the right of the middle row.
    const int column = static_cast<int>(p_alignment) % 3;  // left, centre, right
    const int row = static_cast<int>(p_alignment) / 3;     // upper, middle, lower
    const float lineHeight = (m_ascent - m_descent) * k;
    const float lineStep = lineHeight + m_lineGap * k;
    // The gap counts only between lines: three lines of height 32 with a gap of 4 take 3 * 36 - 4
    // = 104.
    const float blockHeight = static_cast<float>(m_lines.size()) * lineStep - m_lineGap * k;
    const float top = row == 0 ? p_rectSize.y : (row == 1 ? (p_rectSize.y + blockHeight) * 0.5f : blockHeight);
    const float inv = 1.0f / static_cast<float>(kAtlasSize);

    for (std::size_t j = 0; j < m_lines.size(); ++j) {
        const Line& line = m_lines[j];
        const float baseline = top - m_ascent * k - static_cast<float>(j) * lineStep;
        const float lineWidth = line.width * k;
        const float x =
            column == 0 ? 0.0f : (column == 1 ? (p_rectSize.x - lineWidth) * 0.5f : p_rectSize.x - lineWidth);
        float cursor = 0.0f;
        for (std::size_t i = line.begin; i < line.end;) {
            std::uint32_t cp = NextCodePoint(p_text, i);
            if (cp == '\r') continue;
            if (cp == '\t') cp = ' ';
            const Glyph& g = GlyphFor(cp);
            // A glyph without pixels, such as a space, gets no quad but still moves the cursor.
            // The packer's offsets run downwards from the baseline, so yoff2 gives the lower edge,
            // which is paired with the image row y1.
            if (g.x1 > g.x0 && g.y1 > g.y0)
                r_out.push_back({x + (cursor + g.xoff) * k, baseline - g.yoff2 * k, x + (cursor + g.xoff2) * k,
                                 baseline - g.yoff * k, g.x0 * inv, g.y1 * inv, g.x1 * inv, g.y0 * inv});
            cursor += g.xadvance;
        }
    }
}

}  // namespace platform
