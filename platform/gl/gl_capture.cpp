/*
 * Reads the bound read framebuffer into memory as RGBA rows, top row first, and writes such rows
 * to PNG files. The read turns GL's rows over through a second buffer; the PNG step takes that
 * layout as it is, encodes through a callback into a temporary file, and renames it over the
 * target once the data is flushed and closed. Failures are logged where they happen and come back
 * as false, so ReadPixelsToPng just chains the two steps. A GL context must be current for the
 * read but not for the write.
 */
#include "platform/gl/gl_capture.h"

#include <GLES3/gl3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/services/log.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO  // we open the file ourselves, to report why it failed
#include <stb_image_write.h>

namespace platform {

namespace {

struct PngSink {
    std::FILE* file = nullptr;
    bool ok = true;
};

// The encoder's callback returns nothing, so a short write is remembered in the sink; ok is not
// set back to true here, and WritePng looks at it once encoding ends.
void WriteToFile(void* p_context, void* p_data, int p_size) {
    auto* sink = static_cast<PngSink*>(p_context);
    if (p_size > 0 &&
        std::fwrite(p_data, 1, static_cast<std::size_t>(p_size), sink->file) != static_cast<std::size_t>(p_size))
        sink->ok = false;
}

}  // namespace

bool ReadFramebufferPixels(int p_width, int p_height, std::vector<std::uint8_t>& r_rgba) {
    if (p_width < 1 || p_height < 1) {
        engine::Log::Error("Cannot read " + std::to_string(p_width) + " x " + std::to_string(p_height) +
                           " pixels: both sides must be at least 1");
        return false;
    }
    const std::size_t row = static_cast<std::size_t>(p_width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(p_height));
    // Errors left by earlier GL calls are drained first, so that the check after glReadPixels does
    // not report them as its own.
    while (glGetError() != GL_NO_ERROR) {}
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, p_width, p_height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        engine::Log::Error("glReadPixels failed (GL error " + std::to_string(error) + ")");
        return false;
    }
    // GL's rows start at the bottom; images start at the top.
    r_rgba.resize(bottomUp.size());
    // With a height of 3, image row 0 takes GL row 2, row 1 takes row 1 and row 2 takes row 0.
    for (int y = 0; y < p_height; ++y)
        std::memcpy(&r_rgba[static_cast<std::size_t>(y) * row],
                    &bottomUp[static_cast<std::size_t>(p_height - 1 - y) * row], row);
    return true;
}

bool WritePng(const std::string& p_path, int p_width, int p_height, const std::vector<std::uint8_t>& p_rgba) {
    // Negative sides count as 0 before the casts, which would otherwise turn them into huge sizes.
    const std::size_t expected =
        static_cast<std::size_t>(p_width > 0 ? p_width : 0) * 4 * static_cast<std::size_t>(p_height > 0 ? p_height : 0);
    if (p_width < 1 || p_height < 1 || p_rgba.size() != expected) {
        engine::Log::Error("Cannot write PNG '" + p_path + "': " + std::to_string(p_rgba.size()) +
                           " bytes do not make a " + std::to_string(p_width) + " x " + std::to_string(p_height) +
                           " RGBA image");
        return false;
    }
    std::vector<std::uint8_t> opaque = p_rgba;
    for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;

    // Written beside the target and renamed over it, so a failed write never leaves a broken file.
    const std::string temp = p_path + ".tmp";
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) {
        engine::Log::Error("Cannot write PNG '" + p_path + "': " + std::strerror(errno));
        return false;
    }
    PngSink sink{file, true};
    const int encoded = stbi_write_png_to_func(&WriteToFile, &sink, p_width, p_height, 4, opaque.data(), p_width * 4);
    // Flushing by hand brings out errors of the buffered data while errno can still be saved,
    // before fclose may change it.
    const bool flushed = std::fflush(file) == 0;
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!encoded || !sink.ok || !flushed || !closed) {
        std::remove(temp.c_str());
        engine::Log::Error("Cannot write PNG '" + p_path +
                           "': " + (encoded ? std::string(std::strerror(writeErrno)) : std::string("encoding failed")));
        return false;
    }
    if (std::rename(temp.c_str(), p_path.c_str()) != 0) {
        const int renameErrno = errno;
        std::remove(temp.c_str());
        engine::Log::Error("Cannot write PNG '" + p_path + "': " + std::strerror(renameErrno));
        return false;
    }
    return true;
}

bool ReadPixelsToPng(const std::string& p_path, int p_width, int p_height) {
    std::vector<std::uint8_t> rgba;
    return ReadFramebufferPixels(p_width, p_height, rgba) && WritePng(p_path, p_width, p_height, rgba);
}

}  // namespace platform
