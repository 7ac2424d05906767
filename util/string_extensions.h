#pragma once

#include <string>
#include <string_view>

// Operations on text. Text is a sequence of 16-bit units and every operation
// works unit by unit.
class StringExtensions {
public:
    StringExtensions() = delete;

    // `source` repeated `multiplier` times; 0 or a negative count gives the empty string.
    static std::u16string Multiply(std::u16string_view source, int multiplier);

    // `fromString` without the units of the Unicode White_Space class, the rest kept in order.
    static std::u16string RemoveWhitespace(std::u16string_view fromString);

    // The text before the first '/' once a second '/' follows anywhere later; the whole
    // string counts as one line. With fewer than two '/', the text is returned unchanged.
    static std::u16string RemoveSingleLineComments(std::u16string_view fromString);

    // `str` with up to `length` units from `index` on removed (never past the end) and
    // `replace` inserted at `index`. An index outside the text is clamped to it, and a
    // negative length removes nothing.
    static std::u16string ReplaceAt(std::u16string_view str, int index, int length, std::u16string_view replace);

private:
    // True for the code units of the Unicode White_Space class.
    static bool IsWhitespace(char16_t unit);
};
