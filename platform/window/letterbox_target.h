#pragma once
// LetterboxTarget: where the renderer draws a window's frame. The game screen is drawn into an
// offscreen framebuffer the size of the letterbox (multisampled when the driver allows), then
// copied into the window's own framebuffer at the letterbox's place, with black bars around
// when the game screen has another shape than the window (a run watched at its own shape).
// Drawing offscreen keeps the renderer's viewport at the origin, and leaves the last frame at
// hand for screenshots. When the game screen fills the window and one sample a pixel is wanted
// (the software rasteriser), the frame is drawn straight into the window's back buffer instead:
// the copy of every pixel is a full-screen pass of its own there. Needs the window's context
// current.
#include <string>

#include "platform/touch/letterbox.h"

namespace platform {

class LetterboxTarget {
public:
    explicit LetterboxTarget(int p_samples = 4) : m_wantedSamples(p_samples) {}
    ~LetterboxTarget();
    LetterboxTarget(const LetterboxTarget&) = delete;
    LetterboxTarget& operator=(const LetterboxTarget&) = delete;

    // Fits a game screen of p_gameWidth x p_gameHeight into a window framebuffer of this size
    // (remaking the offscreen buffers when either changed) and binds the offscreen framebuffer
    // for drawing. A game screen of the window's own shape (platform::GameScreenFor) fills it.
    // False when the window is minimised (nothing to draw) or the buffers cannot be made
    // (r_error, once).
    bool Begin(int p_windowWidth, int p_windowHeight, int p_gameWidth, int p_gameHeight, std::string& r_error);
    // Copies the frame into the window's framebuffer (bound afterwards) inside black bars.
    void End();
    // The last frame, as the game screen shows it (without the bars), as a PNG file.
    bool WritePng(const std::string& p_path);

    // The game screen's place in the window's framebuffer.
    const PixelRect& box() const { return m_box; }
    int samples() const { return m_samples; }
    // Drawing straight into the window's framebuffer, with no offscreen copy.
    bool direct() const { return m_direct; }

private:
    void Release();
    bool Make(int p_width, int p_height, bool p_fillsWindow, std::string& r_error);
    void Resolve();
    // The window's own framebuffer can take the frame: single-sampled, with a depth buffer.
    static bool WindowCanTakeFrame();

    int m_wantedSamples;
    int m_samples = 0;
    int m_windowWidth = 0, m_windowHeight = 0;
    int m_gameWidth = 0, m_gameHeight = 0;
    PixelRect m_box;
    bool m_direct = false;
    unsigned m_drawFbo = 0, m_drawColor = 0, m_drawDepth = 0;
    unsigned m_resolveFbo = 0, m_resolveColor = 0;  // only when multisampled
};

}  // namespace platform
