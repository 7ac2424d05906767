/*
 * Sets up a headless GL context with a renderer and lends that renderer to a world's RenderSystem
 * for a single draw, whose pixels then go to a PNG.
 */
#include "app/offscreen_capture.h"

#include "engine/render/render_system.h"
#include "engine/services/log.h"
#include "platform/gl/gl_context.h"
#include "platform/gl/gl_renderer.h"

namespace app {

OffscreenCapture::OffscreenCapture(int p_width, int p_height) {
    std::string error;
    m_context = platform::GlContext::CreateHeadless({p_width, p_height}, error);
    if (!m_context) {
        engine::Log::Error("no offscreen frames: " + error, "OffscreenCapture");
        return;
    }
    m_renderer = std::make_unique<platform::GlRenderer>();
    if (!m_renderer->Init({}, error)) {
        engine::Log::Error("no offscreen frames: " + error, "OffscreenCapture");
        // Context and renderer stand or fall together, so a null m_renderer alone tells Capture
        // that set-up failed.
        m_renderer.reset();
        m_context.reset();
    }
}

OffscreenCapture::~OffscreenCapture() {
    m_renderer.reset();  // before its context
    m_context.reset();
}

bool OffscreenCapture::Capture(engine::World& p_world, const std::filesystem::path& p_path) {
    if (!m_renderer) return false;
    auto& render = p_world.GetSystem<engine::RenderSystem>();
    render.SetBackend(m_renderer.get());
    render.OnRender(p_world);
    // The world may outlive this object, so its render system must not keep a pointer to the
    // renderer owned here.
    render.SetBackend(nullptr);
    if (!m_context->ReadPixelsToPng(p_path.string())) return false;
    engine::Log::Info("frame written to " + p_path.string(), "OffscreenCapture");
    return true;
}

}  // namespace app
