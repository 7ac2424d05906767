#pragma once
// GlContext: a headless OpenGL ES 3 context over EGL (Mesa's surfaceless platform: no display,
// no window) drawing into an offscreen framebuffer of a fixed size. For headless runs,
// screenshots and tests. A window context (GLFW) is a separate class; GlRenderer draws into
// whatever framebuffer is bound, so it works with either.
//
// The platform layer's GL code lives in namespace `platform`; GL calls stay inside platform/.
//
// Failure is a value, never an abort: CreateHeadless returns null with a message saying what
// was missing (no EGL display, no GLES 3 config, framebuffer incomplete), which the caller
// reports and then runs without rendering.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct GlContextDef {
    int width = 1080;
    int height = 1920;
    // Multisampling of the offscreen framebuffer (clamped to what the driver offers; 0 or 1: off).
    int samples = 4;
};

class GlContext {
public:
    // A current context with its framebuffer bound and the viewport set; null and r_error on
    // failure. Contexts share one EGL display, initialised on first use and kept until the
    // process ends.
    static std::unique_ptr<GlContext> CreateHeadless(const GlContextDef& p_def, std::string& r_error);

    // Deletes the framebuffers and the context; no context is current afterwards.
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    int samples() const { return m_samples; }
    // GL_VERSION and GL_RENDERER as the driver reports them ("OpenGL ES 3.2 Mesa ...").
    const std::string& glVersion() const { return m_version; }
    const std::string& glRenderer() const { return m_renderer; }

    // Makes this context current and binds its drawing framebuffer with the full viewport.
    bool MakeCurrent();
    // Waits until every command given so far has been carried out (timing a frame).
    void Finish();

    // The last frame's pixels, RGBA 8-bit, top row first. Resolves multisampling first and
    // leaves the drawing framebuffer bound again.
    bool ReadPixels(std::vector<std::uint8_t>& r_rgba);
    // ReadPixels, then a PNG file; a path that cannot be written is a logged error and false.
    bool ReadPixelsToPng(const std::string& p_path);

private:
    GlContext() = default;
    bool CreateFramebuffers(std::string& r_error);
    // Copies the multisampled frame into the single-sampled one and binds it for reading.
    void ResolveForRead();

    void* m_display = nullptr;  // EGLDisplay
    void* m_context = nullptr;  // EGLContext
    int m_width = 0;
    int m_height = 0;
    int m_samples = 0;
    unsigned m_drawFbo = 0;
    unsigned m_drawColor = 0;
    unsigned m_drawDepth = 0;
    unsigned m_resolveFbo = 0;  // only when multisampled
    unsigned m_resolveColor = 0;
    std::string m_version;
    std::string m_renderer;
};

}  // namespace platform
