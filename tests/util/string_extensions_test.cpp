/*
 * Runs tables of UTF-16 inputs through four string helpers: repeating, stripping white space,
 * cutting comments and replacing a range. The tables concentrate on the edges, namely empty text,
 * counts and indices outside the text, and characters that merely resemble white space. Each call
 * returns a new value to compare, so the cases share no state and their order does not matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "util/string_extensions.h"

TEST(StringExtensionsMultiply, RepeatsAndTreatsNonPositiveCountsAsZero) {
    struct Case {
        const char16_t* source;
        int multiplier;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"ab", 3, u"ababab"}, {u"ab", 1, u"ab"}, {u"ab", 0, u""},
        {u"ab", -2, u""},      {u"", 5, u""},     {u"\u00E9-", 2, u"\u00E9-\u00E9-"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringExtensions::Multiply(c.source, c.multiplier), c.expected) << "multiplier " << c.multiplier;
    }
}

TEST(StringExtensionsRemoveWhitespace, RemovesEveryUnicodeWhiteSpaceUnitAndNothingElse) {
    const char16_t whiteSpace[] = {
        0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020, 0x0085, 0x00A0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003,
        0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000,
    };
    for (const char16_t unit : whiteSpace) {
        // Places the unit between two letters, so a helper that trimmed just the ends of the text
        // would fail.
        const std::u16string text = std::u16string(u"a") + unit + u"b";
        EXPECT_EQ(StringExtensions::RemoveWhitespace(text), u"ab") << "U+" << std::hex << static_cast<int>(unit);
    }

    // Look-alikes that are not white space stay, as do surrogate pairs.
    const char16_t kept[] = {0x001F, 0x180E, 0x200B, 0x2060, 0xFEFF, 0x00AD, 0x1FFF, 0x200C, 0xD83D, 0xDE00};
    // Built from a begin and end pair because the array has no terminating zero to mark its
    // length.
    const std::u16string keptText(std::begin(kept), std::end(kept));
    EXPECT_EQ(StringExtensions::RemoveWhitespace(keptText), keptText);

    EXPECT_EQ(StringExtensions::RemoveWhitespace(u" Hair\u00A0Whip \u3000\t2\r\n"), u"HairWhip2");
    EXPECT_EQ(StringExtensions::RemoveWhitespace(u""), u"");
}

TEST(StringExtensionsRemoveSingleLineComments, CutsAtTheFirstSlashOnceASecondFollows) {
    struct Case {
        const char16_t* text;
        const char16_t* expected;
    };
    // The two slashes need not be adjacent. In "a/b/c" they sit at 1 and 3, and the cut falls at
    // 1, leaving "a". A lone slash, as in "a/b", cuts nothing.
    const Case cases[] = {
        {u"x = 1; // set", u"x = 1; "},
        {u"a/b/c", u"a"},
        {u"a/b", u"a/b"},
        {u"no comment", u"no comment"},
        {u"//all", u""},
        {u"/", u"/"},
        {u"", u""},
        {u"a / b c /", u"a "},
        {u"line one\n// two", u"line one\n"},  // one line for the whole string
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringExtensions::RemoveSingleLineComments(c.text), c.expected);
    }
}

TEST(StringExtensionsReplaceAt, RemovesUpToLengthNeverPastTheEndAndInserts) {
    struct Case {
        const char16_t* str;
        int index;
        int length;
        const char16_t* replace;
        const char16_t* expected;
    };
    // At index 4 with length 10 just two units remain, so "ef" goes and "XY" takes its place.
    // Index -2 becomes 0 and still removes one unit, giving "<bcdef". Length -1 becomes 0, which
    // makes the call a plain insertion.
    const Case cases[] = {
        {u"abcdef", 4, 10, u"XY", u"abcdXY"},
        {u"abcdef", 1, 2, u"Z", u"aZdef"},
        {u"abcdef", 0, 0, u"<", u"<abcdef"},
        {u"abcdef", 0, 6, u"", u""},
        {u"abcdef", 6, 3, u"!", u"abcdef!"},
        {u"", 0, 1, u"new", u"new"},
        // Out-of-range arguments are clamped instead of reading outside the text.
        {u"abcdef", 9, 1, u"!", u"abcdef!"},
        {u"abcdef", -2, 1, u"<", u"<bcdef"},
        {u"abcdef", 2, -1, u"-", u"ab-cdef"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringExtensions::ReplaceAt(c.str, c.index, c.length, c.replace), c.expected)
            << "index " << c.index << " length " << c.length;
    }
}
