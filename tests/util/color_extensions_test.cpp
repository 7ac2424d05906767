/*
 * Checks two colour helpers by value: one replaces the alpha of a float colour, the other writes a
 * byte colour as eight hex digits.
 */
#include <gtest/gtest.h>

#include "util/color_extensions.h"

using engine::Color;
using engine::Color32;

TEST(ColorExtensions, WithAlphaKeepsTheOtherChannels) {
    EXPECT_EQ(ColorExtensions::WithAlpha(Color(0.1f, 0.2f, 0.3f, 1.0f), 0.5f), Color(0.1f, 0.2f, 0.3f, 0.5f));
    EXPECT_EQ(ColorExtensions::WithAlpha(Color(1, 1, 1, 0), 1.0f), Color(1, 1, 1, 1));
}

TEST(ColorExtensions, ToHexWritesTwoUpperCaseDigitsPerByteInRgbaOrder) {
    struct Case {
        Color32 color;
        const char* expected;
    };
    // Bytes 1 and 10 must come out as 01 and 0A, so a lost leading zero or lower-case letters
    // would fail here.
    const Case cases[] = {
        {{255, 128, 0, 255}, "FF8000FF"},
        {{0, 0, 0, 0}, "00000000"},
        {{1, 10, 171, 254}, "010AABFE"},
        {{0x12, 0x34, 0x56, 0x78}, "12345678"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorExtensions::ToHex(c.color), c.expected);
    }
}
