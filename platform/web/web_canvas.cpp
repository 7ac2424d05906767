#include "platform/web/web_canvas.h"

#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "platform/gl/sample_count.h"

// clang-format off
EM_JS(double, hw_window_width, (), { return window.innerWidth; });
EM_JS(double, hw_window_height, (), { return window.innerHeight; });
EM_JS(double, hw_pixel_ratio, (), { return window.devicePixelRatio || 1; });
// The name of the GPU or rasteriser behind WebGL 2, read on a canvas of its own (the page's
// canvas takes its attributes from its first context): a software one gets no multisampling.
EM_JS(int, hw_software_webgl, (), {
    var gl = document.createElement('canvas').getContext('webgl2');
    if (!gl) return 0;
    var info = gl.getExtension('WEBGL_debug_renderer_info');
    var name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
    var lose = gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
    return /llvmpipe|softpipe|swiftshader|software/i.test(name) ? 1 : 0;
});
EM_JS(void, hw_place_canvas, (double left, double top, double width, double height), {
    var style = Module['canvas'].style;
    style.left = left + 'px';
    style.top = top + 'px';
    style.width = width + 'px';
    style.height = height + 'px';
});
// The safe-area insets in CSS pixels (left, top, right, bottom), read off a probe padded by them.
EM_JS(void, hw_safe_insets, (float* out), {
    var probe = document.getElementById('safe-probe');
    if (!probe) {
        probe = document.createElement('div');
        probe.id = 'safe-probe';
        probe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;' +
            'padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) ' +
            'env(safe-area-inset-left)';
        document.body.appendChild(probe);
    }
    var style = getComputedStyle(probe);
    var sides = ['paddingLeft', 'paddingTop', 'paddingRight', 'paddingBottom'];
    for (var i = 0; i < 4; ++i) HEAPF32[(out >> 2) + i] = parseFloat(style[sides[i]]) || 0;
});
// clang-format on

namespace platform {

std::unique_ptr<WebCanvas> WebCanvas::Create(int p_samples, std::string& r_error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;  // the game fills every pixel; no blending with the page
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_TRUE;
    // WebGL offers multisampling on or off, the browser picking the count (4 as a rule).
    const int samples = p_samples > 0 ? p_samples : (hw_software_webgl() ? kSoftwareSamples : kGpuSamples);
    attributes.antialias = samples > 1 ? EM_TRUE : EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attributes);
    if (context <= 0) {
        r_error =
            "this browser offers no WebGL 2 here. Turn on hardware acceleration in the browser's settings, "
            "or open the game in an up-to-date browser.";
        return nullptr;
    }
    std::unique_ptr<WebCanvas> canvas(new WebCanvas());
    canvas->m_context = static_cast<int>(context);
    canvas->MakeCurrent();
    canvas->Layout();
    return canvas;
}

void WebCanvas::KeepShape(int p_gameWidth, int p_gameHeight) {
    m_keptWidth = p_gameWidth > 0 && p_gameHeight > 0 ? p_gameWidth : 0;
    m_keptHeight = m_keptWidth > 0 ? p_gameHeight : 0;
    m_viewWidth = -1;  // lay out again
}

WebCanvas::~WebCanvas() {
    if (m_context > 0) emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(m_context));
}

void WebCanvas::MakeCurrent() {
    emscripten_webgl_make_context_current(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(m_context));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool WebCanvas::Layout() {
    const double viewWidth = hw_window_width();
    const double viewHeight = hw_window_height();
    const double ratio = hw_pixel_ratio();
    if (viewWidth == m_viewWidth && viewHeight == m_viewHeight && ratio == m_pixelRatio) return false;
    m_viewWidth = viewWidth;
    m_viewHeight = viewHeight;
    m_pixelRatio = ratio;
    const ScreenSize shape = m_keptWidth > 0
                                 ? ScreenSize{m_keptWidth, m_keptHeight}
                                 : GameScreenFor(static_cast<float>(viewWidth), static_cast<float>(viewHeight));
    m_gameWidth = shape.width;
    m_gameHeight = shape.height;
    m_box = Letterbox::Fit(static_cast<float>(viewWidth), static_cast<float>(viewHeight),
                           static_cast<float>(m_gameWidth), static_cast<float>(m_gameHeight));
    hw_place_canvas(m_box.left, m_box.top, m_box.width, m_box.height);
    // The insets are the window's; what of them falls on the canvas, in game pixels.
    float css[4] = {};
    hw_safe_insets(css);
    const float toGame = m_box.width > 0.0f ? static_cast<float>(m_gameWidth) / m_box.width : 1.0f;
    const float bars[4] = {m_box.left, m_box.top, static_cast<float>(viewWidth) - m_box.left - m_box.width,
                           static_cast<float>(viewHeight) - m_box.top - m_box.height};
    for (int i = 0; i < 4; ++i) m_insets[i] = std::max(0.0f, css[i] - bars[i]) * toGame;
    // Device pixels, but never more than the game screen has.
    const double scale = std::min(ratio, static_cast<double>(m_gameWidth) / std::max(1.0, double(m_box.width)));
    m_drawWidth = std::max(1, static_cast<int>(std::lround(m_box.width * scale)));
    m_drawHeight = std::max(1, static_cast<int>(std::lround(m_box.height * scale)));
    emscripten_set_canvas_element_size("#canvas", m_drawWidth, m_drawHeight);
    return true;
}

}  // namespace platform
