#pragma once

#include <string>

#include "engine/math/math.h"

// Conversions on colours.
class ColorExtensions {
public:
    ColorExtensions() = delete;

    // `col` with its alpha replaced by `a`.
    static engine::Color WithAlpha(engine::Color col, float a);

    // "RRGGBBAA" in upper-case hexadecimal, e.g. "FF8000FF" for opaque orange.
    static std::string ToHex(engine::Color32 color);
};
