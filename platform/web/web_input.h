#pragma once
// WebInput: the page's touches and mouse, fed to a TouchInput. Every finger's start, move, end
// and cancel on the canvas, and the mouse pressed on the canvas (followed over the whole page
// until its button comes up). Touch handlers take the events from the page, so the browser
// neither scrolls, zooms nor opens its long-press menu, nor makes mouse events of them. A hidden
// page or a lost focus cancels every finger (the player did not lift them: no tap, no whip). The first gesture also
// wakes the page's sound, which browsers keep silent until the user touches it. Browser build only.
#include "platform/touch/touch_input.h"

namespace platform {

class WebCanvas;

class WebInput {
public:
    // Starts listening; p_input and p_canvas (for the letterbox) must outlive this.
    WebInput(TouchInput& p_input, const WebCanvas& p_canvas);
    // Stops listening.
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    TouchInput& input() { return m_input; }
    const WebCanvas& canvas() const { return m_canvas; }
    // Called from the browser's event handlers.
    void WakeSound();
    bool mouseDown = false;

private:
    TouchInput& m_input;
    const WebCanvas& m_canvas;
};

}  // namespace platform
