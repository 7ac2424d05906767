/*
 * Builds new UTF-16 strings from borrowed views and leaves the input text unchanged. Results are
 * owned strings, so they stay valid after the viewed text is gone. The functions share no state;
 * RemoveWhitespace leans on IsWhitespace for its decision.
 */
#include "util/string_extensions.h"

#include <algorithm>
#include <cstddef>

std::u16string StringExtensions::Multiply(std::u16string_view source, int multiplier) {
    std::u16string result;
    if (multiplier <= 0 || source.empty()) {
        return result;
    }
    // The count is widened before the multiplication, so the product is not computed in int. The
    // guard above has already ruled out negative counts.
    result.reserve(static_cast<std::size_t>(multiplier) * source.size());
    for (int i = 0; i < multiplier; ++i) {
        result.append(source);
    }
    return result;
}

bool StringExtensions::IsWhitespace(char16_t unit) {
    // Every White_Space code point lies in the basic plane, so one unit decides.
    switch (unit) {
        case u'\u0009':
        case u'\u000A':
        case u'\u000B':
        case u'\u000C':
        case u'\u000D':
        case u'\u0020':
        case u'\u0085':
        case u'\u00A0':
        case u'\u1680':
        case u'\u2028':
        case u'\u2029':
        case u'\u202F':
        case u'\u205F':
        case u'\u3000': return true;
        // The spaces U+2000 to U+200A are consecutive, so a range test covers them; U+200B lies
        // outside and is kept.
        default: return unit >= u'\u2000' && unit <= u'\u200A';
    }
}

std::u16string StringExtensions::RemoveWhitespace(std::u16string_view fromString) {
    std::u16string result;
    result.reserve(fromString.size());
    for (char16_t unit : fromString) {
        if (!IsWhitespace(unit)) {
            result.push_back(unit);
        }
    }
    return result;
}

std::u16string StringExtensions::RemoveSingleLineComments(std::u16string_view fromString) {
    const std::size_t first = fromString.find(u'/');
    if (first == std::u16string_view::npos || fromString.find(u'/', first + 1) == std::u16string_view::npos) {
        return std::u16string(fromString);
    }
    return std::u16string(fromString.substr(0, first));
}

std::u16string StringExtensions::ReplaceAt(std::u16string_view str, int index, int length,
                                           std::u16string_view replace) {
    const std::size_t at = index <= 0 ? 0 : std::min(static_cast<std::size_t>(index), str.size());
    // at is at most str.size(), so the subtraction cannot wrap. For "abcdef" with index 4 and
    // length 10, at is 4 and removed is min(10, 2) = 2.
    const std::size_t removed = length <= 0 ? 0 : std::min(static_cast<std::size_t>(length), str.size() - at);

    std::u16string result;
    result.reserve(str.size() - removed + replace.size());
    result.append(str.substr(0, at));
    result.append(replace);
    result.append(str.substr(at + removed));
    return result;
}
