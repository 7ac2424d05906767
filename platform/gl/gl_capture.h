#pragma once
// Reading frames back: pixels of the framebuffer bound for reading, and PNG files of them.
// For screenshots and tests, not for every frame (each call allocates its pixel buffer).
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// glReadPixels of the bound read framebuffer's lower-left width x height block, as RGBA 8-bit
// with the top row first (as images are stored). False, with a logged error, on a GL error or
// a size below 1.
bool ReadFramebufferPixels(int p_width, int p_height, std::vector<std::uint8_t>& r_rgba);

// Writes RGBA 8-bit pixels (top row first) as an opaque PNG: alpha is written as 255, so a
// frame cleared to a see-through colour still looks as it did on screen. A path that cannot be
// opened or written is a logged error naming the path, and false; no half-written file stays.
bool WritePng(const std::string& p_path, int p_width, int p_height, const std::vector<std::uint8_t>& p_rgba);

// Both of the above: the bound read framebuffer to a PNG file.
bool ReadPixelsToPng(const std::string& p_path, int p_width, int p_height);

}  // namespace platform
