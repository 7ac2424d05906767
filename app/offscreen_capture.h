#pragma once
// OffscreenCapture: frames of a world drawn on demand into an offscreen GL ES context (EGL, no
// display) and written as PNG files. Absent a GL display it logs why once and writes nothing.
#include <filesystem>
#include <memory>

#include "engine/scene/world.h"

namespace platform {
class GlContext;
class GlRenderer;
}  // namespace platform

namespace app {

class OffscreenCapture {
public:
    OffscreenCapture(int p_width, int p_height);
    ~OffscreenCapture();
    OffscreenCapture(const OffscreenCapture&) = delete;
    OffscreenCapture& operator=(const OffscreenCapture&) = delete;

    bool ready() const { return m_renderer != nullptr; }
    // Draws the world as it stands and writes the PNG; false when nothing was written.
    bool Capture(engine::World& p_world, const std::filesystem::path& p_path);

private:
    std::unique_ptr<platform::GlContext> m_context;
    std::unique_ptr<platform::GlRenderer> m_renderer;
};

}  // namespace app
