#pragma once
// GlfwWindow: the game's desktop window, with an OpenGL ES 3 context that the GlRenderer draws
// into, and the mouse, keys and focus as a list of events drained once a frame.
//
// Failure is a value: Create returns null with the reason (no display, no GLES 3 context), and
// the caller plays headless instead. One window at a time; main thread only. GLFW itself stays
// initialised until the process ends.
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct WindowDef {
    std::string title = "HairWhip";
    // Window size in screen units; 0 x 0 fits a portrait 9:16 window to the screen, at most
    // 540 x 960 and at most 90% of the work area's height.
    int width = 0;
    int height = 0;
    bool vsync = true;
    bool resizable = true;
};

// The keys the game listens to; everything else is Other.
enum class Key { Escape, Q, P, G, S, R, Space, Left, Right, F2, F3, Other };

struct WindowEvent {
    enum class Kind {
        MouseDown,  // left button; x, y in window units, origin top-left
        MouseUp,
        MouseMove,
        KeyDown,  // key
        Focus,    // focused
    };
    Kind kind = Kind::MouseMove;
    double x = 0, y = 0;
    Key key = Key::Other;
    bool focused = false;
};

class GlfwWindow {
public:
    // Opens and shows the window with its context current. Null with r_error when GLFW cannot
    // start (no display) or no GLES 3 context can be made.
    static std::unique_ptr<GlfwWindow> Create(const WindowDef& p_def, std::string& r_error);
    ~GlfwWindow();
    GlfwWindow(const GlfwWindow&) = delete;
    GlfwWindow& operator=(const GlfwWindow&) = delete;

    // Takes in what the window system reported since the last call; r_events is cleared first
    // and keeps its storage, so a steady loop does not allocate.
    void PollEvents(std::vector<WindowEvent>& r_events);
    // The close button was pressed (or the window manager asked).
    bool closeRequested() const;
    void SwapBuffers();
    void MakeCurrent();
    void SetVsync(bool p_on);

    // Window size in screen units (what the mouse is measured in) and the framebuffer's pixels
    // (what GL draws into); they differ on high-density screens. As of the last PollEvents: kept
    // from the size callbacks, since asking X11 for them is a round trip to the server each time.
    int width() const { return m_width; }
    int height() const { return m_height; }
    int framebufferWidth() const { return m_framebufferWidth; }
    int framebufferHeight() const { return m_framebufferHeight; }
    bool focused() const;
    const std::string& glVersion() const { return m_glVersion; }

private:
    GlfwWindow() = default;
    static void OnMouseButton(void* p_window, int p_button, int p_action, int p_mods);
    static void OnCursor(void* p_window, double p_x, double p_y);
    static void OnKey(void* p_window, int p_key, int p_scancode, int p_action, int p_mods);
    static void OnFocus(void* p_window, int p_focused);
    static void OnSize(void* p_window, int p_width, int p_height);
    static void OnFramebufferSize(void* p_window, int p_width, int p_height);

    void* m_window = nullptr;  // GLFWwindow
    std::vector<WindowEvent> m_pending;
    std::string m_glVersion;
    int m_width = 0, m_height = 0;
    int m_framebufferWidth = 0, m_framebufferHeight = 0;
};

}  // namespace platform
