/*
 * Listens to the page's touch, mouse, key, visibility and focus events and passes presses and
 * drags on to a TouchInput. The constructor registers free functions with the WebInput as their
 * user data, and each handler casts it back. The touch and mouse handlers copy the canvas's
 * current letterbox and game size into the input before they report a point, so that it is
 * converted by the latest layout. Whatever is held is cancelled when the page is hidden or loses
 * focus. The destructor removes the handlers again.
 */
#include "platform/web/web_input.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "platform/web/web_canvas.h"

// clang-format off
// Browsers let sound start only from a gesture; emscripten's OpenAL wakes its contexts on the
// first touchstart, but some browsers count only the end of a touch as the gesture.
EM_JS(void, hw_wake_sound, (), {
    if (typeof AL == 'undefined' || !AL.contexts) return;
    for (var id in AL.contexts) {
        var context = AL.contexts[id];
        if (context && context.audioCtx && context.audioCtx.state == 'suspended') context.audioCtx.resume();
    }
});
// clang-format on

namespace platform {
namespace {

// Client coordinates count from the corner of the browser's viewport in CSS pixels, as the
// canvas's letterbox does. The canvas's own offset is therefore not subtracted here; ToGameScreen
// takes it out through left and top.
engine::Vector2 Client(long p_x, long p_y) { return {static_cast<float>(p_x), static_cast<float>(p_y)}; }

EM_BOOL OnTouch(int p_type, const EmscriptenTouchEvent* p_event, void* p_user) {
    auto& web = *static_cast<WebInput*>(p_user);
    TouchInput& input = web.input();
    input.SetLetterbox(web.canvas().letterbox(), static_cast<float>(web.canvas().gameWidth()),
                       static_cast<float>(web.canvas().gameHeight()));
    for (int i = 0; i < p_event->numTouches; ++i) {
        const EmscriptenTouchPoint& t = p_event->touches[i];
        // The list also holds touches that did not cause this event. Without the test, one finger
        // lifting while another rests on the screen would lift both.
        if (!t.isChanged) continue;
        const engine::Vector2 at = Client(t.clientX, t.clientY);
        switch (p_type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART: input.FingerDown(t.identifier, at); break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE: input.FingerMove(t.identifier, at); break;
            case EMSCRIPTEN_EVENT_TOUCHEND: input.FingerUp(t.identifier, at); break;
            // Of the four touch events registered below, only the cancel gets here.
            default: input.FingerCancel(t.identifier); break;
        }
    }
    if (p_type == EMSCRIPTEN_EVENT_TOUCHEND) web.WakeSound();
    // The page does nothing else with the touch; a cancel has nothing to prevent (and the
    // browser complains when asked to).
    return p_type == EMSCRIPTEN_EVENT_TOUCHCANCEL ? EM_FALSE : EM_TRUE;
}

EM_BOOL OnMouse(int p_type, const EmscriptenMouseEvent* p_event, void* p_user) {
    auto& web = *static_cast<WebInput*>(p_user);
    // Only the left button counts. A move is not about a button changing, so its button field is
    // not tested and mouseDown decides whether it is a drag.
    if (p_event->button != 0 && p_type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    TouchInput& input = web.input();
    input.SetLetterbox(web.canvas().letterbox(), static_cast<float>(web.canvas().gameWidth()),
                       static_cast<float>(web.canvas().gameHeight()));
    const engine::Vector2 at = Client(p_event->clientX, p_event->clientY);
    switch (p_type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            web.mouseDown = true;
            input.FingerDown(TouchInput::kMouseFinger, at);
            web.WakeSound();
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            // Moves and releases arrive from the whole document. Without a press that began on the
            // canvas they are the page's, and EM_FALSE leaves their default action alone.
            if (!web.mouseDown) return EM_FALSE;
            input.FingerMove(TouchInput::kMouseFinger, at);
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (!web.mouseDown) return EM_FALSE;
            web.mouseDown = false;
            input.FingerUp(TouchInput::kMouseFinger, at);
            return EM_TRUE;
        default: return EM_FALSE;
    }
}

// Any key press counts as a gesture for the sound; EM_FALSE lets the browser still act on the key.
EM_BOOL OnKey(int, const EmscriptenKeyboardEvent*, void* p_user) {
    static_cast<WebInput*>(p_user)->WakeSound();
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* p_event, void* p_user) {
    auto& web = *static_cast<WebInput*>(p_user);
    if (p_event->hidden) {
        web.input().LiftAll();
        // The mouse finger was cancelled with the rest, so its later moves and its release are
        // left to the page until the next press on the canvas.
        web.mouseDown = false;
    }
    return EM_FALSE;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* p_user) {
    auto& web = *static_cast<WebInput*>(p_user);
    web.input().LiftAll();
    web.mouseDown = false;
    return EM_FALSE;
}

constexpr const char* kCanvas = "#canvas";

}  // namespace

WebInput::WebInput(TouchInput& p_input, const WebCanvas& p_canvas) : m_input(p_input), m_canvas(p_canvas) {
    // The handlers hold this object as a raw pointer, so it must stay at one address until the
    // destructor has removed them. EM_TRUE asks for the capture phase, in which a listener runs
    // before those of the elements inside its target.
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, OnMouse);
    // The move and the release are taken from the document because a drag can leave the canvas. If
    // only the canvas listened, a button released over the bars would leave the mouse finger down.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnKey);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, OnVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnBlur);
}

WebInput::~WebInput() {
    // A null callback removes the handler for that target and event. This list has to match the
    // constructor's, target by target: a handler left behind would be called with a pointer to a
    // destroyed object.
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
}

void WebInput::WakeSound() { hw_wake_sound(); }

}  // namespace platform
