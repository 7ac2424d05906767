/*
 * Builds a GL context without a window and the framebuffers it draws into, and hands finished
 * frames back as pixels. CreateHeadless goes from EGL display to config to context, makes it
 * current, then has CreateFramebuffers make the targets; the display, context and GL names are
 * stored in the object as they are gained, so an early return lets the destructor clean up.
 * Drawing goes to m_drawFbo; when that is multisampled, reading first copies it into m_resolveFbo.
 * The context must be current on the calling thread for finishing and reading.
 */
#include "platform/gl/gl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstdio>
#include <cstring>

#include "platform/gl/gl_capture.h"

namespace platform {

namespace {

// eglGetError reports on the latest EGL call of the thread, so this must run before any other EGL
// call.
std::string EglErrorText(const char* p_call) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%04X", static_cast<unsigned>(eglGetError()));
    return std::string(p_call) + " failed (EGL error " + hex + ")";
}

// Matches whole names between spaces: EGL_KHR_image is not found in a list that holds just
// EGL_KHR_image_base, because the match is followed by an underscore. A null list, which
// eglQueryString returns on failure, holds nothing.
bool HasExtension(const char* p_list, const char* p_name) {
    if (!p_list) return false;
    const std::size_t n = std::strlen(p_name);
    for (const char* at = std::strstr(p_list, p_name); at; at = std::strstr(at + 1, p_name))
        if ((at == p_list || at[-1] == ' ') && (at[n] == ' ' || at[n] == '\0')) return true;
    return false;
}

std::string GlString(GLenum p_name) {
    const GLubyte* s = glGetString(p_name);
    return s ? reinterpret_cast<const char*>(s) : "";
}

}  // namespace

std::unique_ptr<GlContext> GlContext::CreateHeadless(const GlContextDef& p_def, std::string& r_error) {
    r_error.clear();
    if (p_def.width < 1 || p_def.height < 1) {
        r_error = "Offscreen framebuffer size " + std::to_string(p_def.width) + " x " + std::to_string(p_def.height) +
                  " refused: both sides must be at least 1 pixel";
        return nullptr;
    }
    // Without a display the query returns the client extensions, those of the EGL library itself,
    // and they tell whether the surfaceless platform can be asked for at all.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        r_error =
            "No headless EGL display: the EGL library offers no surfaceless platform (EGL_MESA_platform_surfaceless)";
        return nullptr;
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        r_error = "No headless EGL display: eglGetPlatformDisplayEXT is missing";
        return nullptr;
    }

    // The constructor is private, so make_unique cannot be used. From here on a return of nullptr
    // destroys ctx, and its destructor undoes the steps stored so far.
    std::unique_ptr<GlContext> ctx(new GlContext());
    // nullptr rather than EGL_DEFAULT_DISPLAY: the browser build's EGL defines that as an int.
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, nullptr, nullptr);
    if (display == EGL_NO_DISPLAY) {
        r_error = "No headless EGL display: " + EglErrorText("eglGetPlatformDisplayEXT");
        return nullptr;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        r_error = "No headless EGL display: " + EglErrorText("eglInitialize");
        return nullptr;
    }
    // Stored only once initialised: the destructor does nothing while m_display is null.
    ctx->m_display = display;
    if (!HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
        r_error = "The EGL display cannot make a context current without a surface (EGL_KHR_surfaceless_context)";
        return nullptr;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        r_error = "OpenGL ES is not available: " + EglErrorText("eglBindAPI");
        return nullptr;
    }
    // No surface will ever be made: any surface type will do (the default asks for windows).
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // eglChooseConfig can succeed with no match, so the count is checked too.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &configCount) || configCount < 1) {
        r_error = "OpenGL ES 3 is not available: no EGL config renders with it";
        return nullptr;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        r_error = "OpenGL ES 3 is not available: " + EglErrorText("eglCreateContext");
        return nullptr;
    }
    ctx->m_context = context;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        r_error = EglErrorText("eglMakeCurrent");
        return nullptr;
    }
    ctx->m_version = GlString(GL_VERSION);
    ctx->m_renderer = GlString(GL_RENDERER);
    ctx->m_width = p_def.width;
    ctx->m_height = p_def.height;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // With a driver limit of 4, a wish for 8 gives 4, for 2 gives 2 and for 1 gives 0. A limit of
    // 1 leaves 1, which the next line turns into 0 as well.
    ctx->m_samples = p_def.samples > 1 ? (p_def.samples < maxSamples ? p_def.samples : maxSamples) : 0;
    if (ctx->m_samples < 2) ctx->m_samples = 0;
    if (!ctx->CreateFramebuffers(r_error)) return nullptr;
    return ctx;
}

bool GlContext::CreateFramebuffers(std::string& r_error) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (m_width > maxSize || m_height > maxSize) {
        r_error = "Offscreen framebuffer " + std::to_string(m_width) + " x " + std::to_string(m_height) +
                  " exceeds the driver's limit of " + std::to_string(maxSize);
        return false;
    }
    glGenFramebuffers(1, &m_drawFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_drawFbo);
    glGenRenderbuffers(1, &m_drawColor);
    glBindRenderbuffer(GL_RENDERBUFFER, m_drawColor);
    // Zero samples makes ordinary single-sampled storage, so both cases share this path. Colour
    // and depth must have the same sample count for the framebuffer to be complete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_samples, GL_RGBA8, m_width, m_height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_drawColor);
    glGenRenderbuffers(1, &m_drawDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_drawDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_samples, GL_DEPTH24_STENCIL8, m_width, m_height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_drawDepth);
    if (const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER); status != GL_FRAMEBUFFER_COMPLETE) {
        r_error = "Offscreen framebuffer incomplete (status " + std::to_string(status) + ")";
        return false;
    }
    // glReadPixels cannot read a multisampled framebuffer, hence a single-sampled twin. It has
    // colour only, as ResolveForRead copies nothing else.
    if (m_samples > 0) {
        glGenFramebuffers(1, &m_resolveFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, m_resolveFbo);
        glGenRenderbuffers(1, &m_resolveColor);
        glBindRenderbuffer(GL_RENDERBUFFER, m_resolveColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, m_width, m_height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_resolveColor);
        if (const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER); status != GL_FRAMEBUFFER_COMPLETE) {
            r_error = "Offscreen resolve framebuffer incomplete (status " + std::to_string(status) + ")";
            return false;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_drawFbo);
    glViewport(0, 0, m_width, m_height);
    // GL keeps an error until it is asked for, so this one check covers the calls above.
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        r_error = "Offscreen framebuffer set-up failed (GL error " + std::to_string(error) + ")";
        return false;
    }
    return true;
}

GlContext::~GlContext() {
    auto display = static_cast<EGLDisplay>(m_display);
    if (!display) return;
    // Framebuffers and renderbuffers are deleted in the current context, so this one has to be
    // made current first. If that fails, they go with the context.
    if (m_context && eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(m_context))) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        const GLuint fbos[] = {m_drawFbo, m_resolveFbo};
        const GLuint rbs[] = {m_drawColor, m_drawDepth, m_resolveColor};
        glDeleteFramebuffers(2, fbos);  // zero names are ignored
        glDeleteRenderbuffers(3, rbs);
    }
    // A context that is current is not really destroyed until it is released, so it is released
    // before eglDestroyContext.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_context) eglDestroyContext(display, static_cast<EGLContext>(m_context));
    // The display stays initialised for the process: terminating it would end any other context
    // on it, and Mesa leaks a little on every terminate.
}

bool GlContext::MakeCurrent() {
    if (!eglMakeCurrent(static_cast<EGLDisplay>(m_display), EGL_NO_SURFACE, EGL_NO_SURFACE,
                        static_cast<EGLContext>(m_context)))
        return false;
    glBindFramebuffer(GL_FRAMEBUFFER, m_drawFbo);
    glViewport(0, 0, m_width, m_height);
    return true;
}

void GlContext::Finish() { glFinish(); }

void GlContext::ResolveForRead() {
    if (m_resolveFbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_drawFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_resolveFbo);
        // Resolving needs the same rectangle and the same colour format on both sides; both are
        // GL_RGBA8 of the same size.
        glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_resolveFbo);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_drawFbo);
    }
}

bool GlContext::ReadPixels(std::vector<std::uint8_t>& r_rgba) {
    ResolveForRead();
    const bool ok = ReadFramebufferPixels(m_width, m_height, r_rgba);
    // Put back on failure as well, since ResolveForRead changed the bindings and the next frame
    // draws into whatever is bound.
    glBindFramebuffer(GL_FRAMEBUFFER, m_drawFbo);
    return ok;
}

bool GlContext::ReadPixelsToPng(const std::string& p_path) {
    std::vector<std::uint8_t> rgba;
    return ReadPixels(rgba) && WritePng(p_path, m_width, m_height, rgba);
}

}  // namespace platform
