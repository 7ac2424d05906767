#pragma once
// WebCanvas: the page's <canvas id="canvas"> with a WebGL 2 context, in place of the headless EGL
// context of native runs. The canvas fills the browser window: the game screen takes the
// window's shape (platform::GameScreenFor), unless a shape is kept (a watched run plays at the
// shape it was played on, centred, the page's black around it). Layout() follows resizes,
// rotations and changes of the device pixel ratio and reads the safe-area insets (notches,
// rounded corners); the canvas is drawn at device pixels (up to the game screen's own
// resolution, which is all the detail there is). Browser build only.
#include <memory>
#include <string>

#include "platform/touch/letterbox.h"

namespace platform {

class WebCanvas {
public:
    // A current WebGL 2 context on the canvas; null and r_error when the browser has none.
    // p_samples above 1 multisamples, 1 does not, 0 leaves it to the renderer (sample_count.h).
    static std::unique_ptr<WebCanvas> Create(int p_samples, std::string& r_error);
    ~WebCanvas();
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    // Re-reads the window's size and pixel ratio; when they changed, places and sizes the canvas
    // again and returns true.
    bool Layout();

    // The canvas's drawing buffer, in device pixels.
    int drawWidth() const { return m_drawWidth; }
    int drawHeight() const { return m_drawHeight; }
    // The game screen in the window, in CSS pixels (the units of touch and mouse events).
    const Letterbox& letterbox() const { return m_box; }
    // The game screen's size in game pixels, and the safe-area insets in them (left, top,
    // right, bottom).
    int gameWidth() const { return m_gameWidth; }
    int gameHeight() const { return m_gameHeight; }
    const float* safeInsets() const { return m_insets; }
    // A game screen of this shape from now on (0 x 0: the window's again); laid out at the next
    // Layout().
    void KeepShape(int p_gameWidth, int p_gameHeight);

    // Makes the context current and binds the canvas's own framebuffer.
    void MakeCurrent();

private:
    WebCanvas() = default;

    int m_context = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    int m_gameWidth = 0;
    int m_gameHeight = 0;
    double m_viewWidth = -1;
    double m_viewHeight = -1;
    double m_pixelRatio = -1;
    int m_keptWidth = 0;
    int m_keptHeight = 0;
    Letterbox m_box;
    float m_insets[4] = {};
    int m_drawWidth = 0;
    int m_drawHeight = 0;
};

}  // namespace platform
