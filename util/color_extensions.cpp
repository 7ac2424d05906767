/*
 * Replaces a colour's alpha without clamping it, and writes a colour's four bytes as hexadecimal
 * text.
 */
#include "util/color_extensions.h"

#include <cstdint>

engine::Color ColorExtensions::WithAlpha(engine::Color col, float a) {
    col.a = a;
    return col;
}

std::string ColorExtensions::ToHex(engine::Color32 color) {
    static constexpr char k_digits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(8);
    for (const uint8_t byte : {color.r, color.g, color.b, color.a}) {
        // The high half goes first and leading zeros stay: 200 gives "C8", 5 gives "05".
        hex.push_back(k_digits[byte >> 4]);
        hex.push_back(k_digits[byte & 0x0F]);
    }
    return hex;
}
