/*
 * Opens a GLFW window with an OpenGL ES 3 context and turns its callbacks into a queue of
 * WindowEvents. The callbacks find their object through Instance(), which Create sets and the
 * destructor clears, so only one window can be open at a time. Mouse, key and focus events wait in
 * m_pending until PollEvents hands them over, while size changes are written straight to the
 * members. When Create fails it returns null and puts the reason in r_error, with GLFW's own
 * message if there was one.
 */
#include "platform/window/glfw_window.h"

#define GLFW_INCLUDE_ES3
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

GLFWwindow* W(void* p) { return static_cast<GLFWwindow*>(p); }

// Returns a reference to the pointer, so that callers can assign it as well as read it.
GlfwWindow*& Instance() {
    static GlfwWindow* instance = nullptr;
    return instance;
}

// Holds the latest message only. It is a copy, because GLFW's string need not outlive the
// callback.
std::string g_glfwError;
void OnGlfwError(int, const char* p_message) { g_glfwError = p_message ? p_message : "unknown GLFW error"; }

// A key without a case still produces an event, as Key::Other.
Key KeyOf(int p_key) {
    switch (p_key) {
        case GLFW_KEY_ESCAPE: return Key::Escape;
        case GLFW_KEY_Q: return Key::Q;
        case GLFW_KEY_P: return Key::P;
        case GLFW_KEY_G: return Key::G;
        case GLFW_KEY_S: return Key::S;
        case GLFW_KEY_R: return Key::R;
        case GLFW_KEY_SPACE: return Key::Space;
        case GLFW_KEY_LEFT: return Key::Left;
        case GLFW_KEY_RIGHT: return Key::Right;
        case GLFW_KEY_F2: return Key::F2;
        case GLFW_KEY_F3: return Key::F3;
        default: return Key::Other;
    }
}

// Portrait 9:16, as tall as 960 or 90% of the work area, whichever is less.
void FitToScreen(int& r_width, int& r_height) {
    // Zero stands for an unknown work area and switches off the limits below.
    int workHeight = 0, workWidth = 0;
#ifndef __EMSCRIPTEN__  // the browser's GLFW has no work area; the page sizes the canvas
    int x = 0, y = 0;
    if (GLFWmonitor* monitor = glfwGetPrimaryMonitor())
        glfwGetMonitorWorkarea(monitor, &x, &y, &workWidth, &workHeight);
#endif
    r_height = 960;
    // A work area 1000 high gives min(960, 900) = 900, and then a width of 506 (506.25 rounded).
    if (workHeight > 0) r_height = std::min(r_height, static_cast<int>(workHeight * 0.9));
    r_width = static_cast<int>(std::lround(r_height * 9.0 / 16.0));
    // On a narrow work area the width decides instead: 400 x 1000 would want 506 across, so the
    // window becomes 400 x 711.
    if (workWidth > 0 && r_width > workWidth) {
        r_width = workWidth;
        r_height = static_cast<int>(std::lround(r_width * 16.0 / 9.0));
    }
}

}  // namespace

std::unique_ptr<GlfwWindow> GlfwWindow::Create(const WindowDef& p_def, std::string& r_error) {
    if (Instance()) {
        r_error = "a window is already open";
        return nullptr;
    }
    // GLFW accepts an error callback before glfwInit, and it has to be set by then for a failed
    // start to leave its message.
    glfwSetErrorCallback(OnGlfwError);
    g_glfwError.clear();
    // GLFW stays initialised for the process once started: terminating it unloads the GL driver,
    // which leaks what it still held (as GlContext keeps its EGL display).
    static bool started = false;
    // A failed start leaves the flag false, so a later Create tries again.
    if (!started && !(started = glfwInit())) {
        r_error = "no window: " + (g_glfwError.empty() ? std::string("GLFW could not start") : g_glfwError);
        return nullptr;
    }
    int width = p_def.width, height = p_def.height;
    // One size below 1 replaces both: 0 x 800 does not keep the 800.
    if (width < 1 || height < 1) FitToScreen(width, height);

    // Hints stay set from one window to the next, so they are put back to the defaults first.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_RESIZABLE, p_def.resizable ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_SAMPLES, 0);  // the frame is multisampled offscreen (LetterboxTarget)
    GLFWwindow* window = glfwCreateWindow(width, height, p_def.title.c_str(), nullptr, nullptr);
    if (!window) {
        r_error = "no window: " + (g_glfwError.empty() ? std::string("no OpenGL ES 3 context") : g_glfwError);
        return nullptr;
    }
    std::unique_ptr<GlfwWindow> out(new GlfwWindow());
    out->m_window = window;
    out->m_pending.reserve(256);
    Instance() = out.get();
    // The context has to be current before the swap interval is set and before glGetString is
    // called, since both act on the current context.
    glfwMakeContextCurrent(window);
    glfwSwapInterval(p_def.vsync ? 1 : 0);
    // The lambdas capture nothing, which lets them convert to the plain function pointers GLFW
    // takes; they hand the window on as void*.
    glfwSetMouseButtonCallback(window, [](GLFWwindow* w, int b, int a, int m) { OnMouseButton(w, b, a, m); });
    glfwSetCursorPosCallback(window, [](GLFWwindow* w, double x, double y) { OnCursor(w, x, y); });
    glfwSetKeyCallback(window, [](GLFWwindow* w, int k, int s, int a, int m) { OnKey(w, k, s, a, m); });
    glfwSetWindowFocusCallback(window, [](GLFWwindow* w, int f) { OnFocus(w, f); });
    glfwSetWindowSizeCallback(window, [](GLFWwindow* w, int x, int y) { OnSize(w, x, y); });
    glfwSetFramebufferSizeCallback(window, [](GLFWwindow* w, int x, int y) { OnFramebufferSize(w, x, y); });
    // The size callbacks report changes only, so the first sizes are read here. The two can
    // differ: on a high-density display the framebuffer may have more pixels than the window has
    // units.
    glfwGetWindowSize(window, &out->m_width, &out->m_height);
    glfwGetFramebufferSize(window, &out->m_framebufferWidth, &out->m_framebufferHeight);
    if (const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION))) out->m_glVersion = version;
    return out;
}

GlfwWindow::~GlfwWindow() {
    // Cleared before the window is destroyed, so that a callback running meanwhile finds no
    // instance and returns.
    if (Instance() == this) Instance() = nullptr;
    if (m_window) glfwDestroyWindow(W(m_window));
}

// Replaces what r_events held. The events are copied rather than swapped out, so m_pending keeps
// its reserved capacity for the next frame.
void GlfwWindow::PollEvents(std::vector<WindowEvent>& r_events) {
    glfwPollEvents();
    r_events.clear();
    r_events.insert(r_events.end(), m_pending.begin(), m_pending.end());
    m_pending.clear();
}

bool GlfwWindow::closeRequested() const { return glfwWindowShouldClose(W(m_window)); }
void GlfwWindow::SwapBuffers() { glfwSwapBuffers(W(m_window)); }
void GlfwWindow::MakeCurrent() { glfwMakeContextCurrent(W(m_window)); }
void GlfwWindow::SetVsync(bool p_on) {
    // The swap interval belongs to the current context, so this window's context has to be made
    // current first.
    MakeCurrent();
    glfwSwapInterval(p_on ? 1 : 0);
}

bool GlfwWindow::focused() const { return glfwGetWindowAttrib(W(m_window), GLFW_FOCUSED) == GLFW_TRUE; }

// Callbacks: queued, so that the loop handles input at one place in its frame.
void GlfwWindow::OnMouseButton(void* p_window, int p_button, int p_action, int) {
    GlfwWindow* self = Instance();
    if (!self || p_button != GLFW_MOUSE_BUTTON_LEFT || (p_action != GLFW_PRESS && p_action != GLFW_RELEASE)) return;
    WindowEvent e;
    e.kind = p_action == GLFW_PRESS ? WindowEvent::Kind::MouseDown : WindowEvent::Kind::MouseUp;
    // The button callback brings no position, so the cursor is asked for, in the same window
    // coordinates that OnCursor receives.
    glfwGetCursorPos(W(p_window), &e.x, &e.y);
    self->m_pending.push_back(e);
}

void GlfwWindow::OnCursor(void*, double p_x, double p_y) {
    GlfwWindow* self = Instance();
    if (!self) return;
    WindowEvent e;
    e.kind = WindowEvent::Kind::MouseMove;
    e.x = p_x;
    e.y = p_y;
    self->m_pending.push_back(e);
}

void GlfwWindow::OnKey(void*, int p_key, int, int p_action, int) {
    GlfwWindow* self = Instance();
    // Releases and auto-repeats are dropped, so a key held down gives one KeyDown.
    if (!self || p_action != GLFW_PRESS) return;
    WindowEvent e;
    e.kind = WindowEvent::Kind::KeyDown;
    e.key = KeyOf(p_key);
    self->m_pending.push_back(e);
}

// Only the latest size matters, so it is overwritten at once and a resize puts no event in the
// queue.
void GlfwWindow::OnSize(void*, int p_width, int p_height) {
    if (GlfwWindow* self = Instance()) self->m_width = p_width, self->m_height = p_height;
}

void GlfwWindow::OnFramebufferSize(void*, int p_width, int p_height) {
    if (GlfwWindow* self = Instance()) self->m_framebufferWidth = p_width, self->m_framebufferHeight = p_height;
}

// Gaining and losing the focus are both queued, in order with the mouse and key events around
// them.
void GlfwWindow::OnFocus(void*, int p_focused) {
    GlfwWindow* self = Instance();
    if (!self) return;
    WindowEvent e;
    e.kind = WindowEvent::Kind::Focus;
    e.focused = p_focused == GLFW_TRUE;
    self->m_pending.push_back(e);
}

}  // namespace platform
