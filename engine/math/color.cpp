/*
 * Converts float colours to bytes, clamping each channel first so the cast stays in range.
 */
#include "engine/math/color.h"

#include <cmath>

namespace engine {

namespace {
std::uint8_t ToByte(float c) {
    if (!(c > 0.0f)) return 0;  // also catches NaN
    if (c >= 1.0f) return 255;
    // 0.5 gives 127.5, which rounds up to 128.
    return static_cast<std::uint8_t>(std::lround(c * 255.0f));
}
}  // namespace

Color32 ToColor32(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

}  // namespace engine
