/*
 * Gives the renderer a framebuffer the size of the fitted box and puts the result into the window.
 * Each frame runs Begin, the drawing, then End; WritePng resolves the same frame again when a
 * picture is wanted. Make picks one of three set-ups: straight into the window, a single-sampled
 * offscreen buffer, or a multisampled one with a second buffer to resolve into. Resolve hides that
 * choice by leaving a readable frame on the read binding. The buffers live until a size changes,
 * Make fails or the object is destroyed.
 */
#include "platform/window/letterbox_target.h"

#include <GLES3/gl3.h>

#include <algorithm>

#include "platform/gl/gl_capture.h"

namespace platform {

LetterboxTarget::~LetterboxTarget() { Release(); }

// Also clears up after a half-built Make: GL ignores zero names in a delete call, so whatever
// exists goes and the rest is skipped. The context must be current, in the destructor too.
void LetterboxTarget::Release() {
    const GLuint fbos[] = {m_drawFbo, m_resolveFbo};
    const GLuint rbs[] = {m_drawColor, m_drawDepth, m_resolveColor};
    if (m_drawFbo || m_resolveFbo) glDeleteFramebuffers(2, fbos);
    if (m_drawColor || m_drawDepth || m_resolveColor) glDeleteRenderbuffers(3, rbs);
    m_drawFbo = m_drawColor = m_drawDepth = m_resolveFbo = m_resolveColor = 0;
    m_direct = false;
}

// Both queries describe the bound framebuffer, so the window's is bound first and stays bound on
// return. The 24 bits match the depth format of the offscreen buffer, so depth precision is no
// lower when drawing directly.
bool LetterboxTarget::WindowCanTakeFrame() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint samples = 0, depthBits = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    return samples <= 1 && depthBits >= 24;
}

bool LetterboxTarget::Make(int p_width, int p_height, bool p_fillsWindow, std::string& r_error) {
    Release();
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    m_samples = std::clamp(m_wantedSamples, 0, static_cast<int>(maxSamples));
    // One sample leaves nothing to resolve. Treating it as 0 avoids the second buffer and lets the
    // direct path apply; a wanted 4 with a driver limit of 8 stays 4.
    if (m_samples == 1) m_samples = 0;
    m_direct = p_fillsWindow && m_samples == 0 && WindowCanTakeFrame();
    if (m_direct) return true;
    glGenFramebuffers(1, &m_drawFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_drawFbo);
    glGenRenderbuffers(1, &m_drawColor);
    glBindRenderbuffer(GL_RENDERBUFFER, m_drawColor);
    // Colour and depth must be given the same sample count, or the framebuffer is incomplete. A
    // count of 0 makes ordinary single-sampled storage.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_samples, GL_RGBA8, p_width, p_height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_drawColor);
    glGenRenderbuffers(1, &m_drawDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_drawDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_samples, GL_DEPTH24_STENCIL8, p_width, p_height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_drawDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        r_error = "the window's offscreen framebuffer is incomplete";
        Release();
        return false;
    }
    // GLES 3 cannot read pixels from a multisampled framebuffer, nor blit one to a shifted
    // rectangle. This single-sampled copy serves both uses, and needs no depth because colour
    // alone is copied.
    if (m_samples > 0) {
        glGenFramebuffers(1, &m_resolveFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, m_resolveFbo);
        glGenRenderbuffers(1, &m_resolveColor);
        glBindRenderbuffer(GL_RENDERBUFFER, m_resolveColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, p_width, p_height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_resolveColor);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            r_error = "the window's resolve framebuffer is incomplete";
            Release();
            return false;
        }
    }
    return true;
}

bool LetterboxTarget::Begin(int p_windowWidth, int p_windowHeight, int p_gameWidth, int p_gameHeight,
                            std::string& r_error) {
    // A minimised window leaves r_error untouched and keeps the buffers, so coming back at the
    // same size reuses them.
    if (p_windowWidth < 1 || p_windowHeight < 1 || p_gameWidth < 1 || p_gameHeight < 1) return false;
    // With unchanged sizes and a target in place, a frame costs just the bind and viewport below.
    // The last test forces a build when there is neither an offscreen buffer nor direct drawing.
    if (p_windowWidth != m_windowWidth || p_windowHeight != m_windowHeight || p_gameWidth != m_gameWidth ||
        p_gameHeight != m_gameHeight || !(m_drawFbo || m_direct)) {
        const PixelRect box = Letterbox::Fit(static_cast<float>(p_windowWidth), static_cast<float>(p_windowHeight),
                                             static_cast<float>(p_gameWidth), static_cast<float>(p_gameHeight))
                                  .Pixels(p_windowWidth, p_windowHeight);
        // Direct drawing has no step that shifts the image or paints bars, so it is allowed only
        // when the box covers the window exactly.
        const bool fills = box.x == 0 && box.y == 0 && box.width == p_windowWidth && box.height == p_windowHeight;
        if (box.width < 1 || !Make(box.width, box.height, fills, r_error)) {
            // Sizes below 1 were turned away above, so a stored 0 matches no later call and the
            // next Begin tries again.
            m_windowWidth = m_windowHeight = 0;
            return false;
        }
        m_box = box;
        m_windowWidth = p_windowWidth;
        m_windowHeight = p_windowHeight;
        m_gameWidth = p_gameWidth;
        m_gameHeight = p_gameHeight;
    }
    // Make can leave the window's or the resolve framebuffer bound, so the drawing target is bound
    // on every call.
    glBindFramebuffer(GL_FRAMEBUFFER, m_direct ? 0 : m_drawFbo);
    glViewport(0, 0, m_box.width, m_box.height);
    return true;
}

void LetterboxTarget::Resolve() {
    if (m_direct) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return;
    }
    if (!m_resolveFbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_drawFbo);
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_drawFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_resolveFbo);
    // Both rectangles are equal, as a multisampled source requires; the samples are merged here
    // and the shift to the box's place is left to End.
    glBlitFramebuffer(0, 0, m_box.width, m_box.height, 0, 0, m_box.width, m_box.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_resolveFbo);
}

void LetterboxTarget::End() {
    if (m_direct) return;  // drawn in place
    if (!m_drawFbo) return;
    Resolve();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A scissor left on by the renderer would clip both the clear and the blit, leaving stale
    // pixels in the bars.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, m_windowWidth, m_windowHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Source and destination have the same size, so nearest filtering copies pixel for pixel. A
    // box with x 236 and width 608 covers columns 236 up to, but not including, 844.
    glBlitFramebuffer(0, 0, m_box.width, m_box.height, m_box.x, m_box.y, m_box.x + m_box.width, m_box.y + m_box.height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Offscreen, the frame can still be read after End. In direct mode it exists just in the window's
// back buffer, whose contents GL does not promise after a swap, so save before swapping. The
// window's framebuffer is bound afterwards; drawing more of the same frame needs Begin first.
bool LetterboxTarget::WritePng(const std::string& p_path) {
    if (!m_drawFbo && !m_direct) return false;
    Resolve();
    const bool ok = ReadPixelsToPng(p_path, m_box.width, m_box.height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

}  // namespace platform
