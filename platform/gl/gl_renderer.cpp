/*
 * Draws one frame with GL: clear, sky, the scene through the camera, then the canvases on top.
 * Meshes are culled, sorted into batches by pass, variant, shape and detail, and drawn instanced
 * from one buffer. Shadows, lines, strands and particles are gathered into one vertex list, images
 * and texts into another, and each list goes out in a single draw call. The gathering vectors are
 * members reused from frame to frame. Init must succeed before RenderFrame draws anything, and the
 * GL context must be current for both and for Release.
 */
#include "platform/gl/gl_renderer.h"

#include <GLES3/gl3.h>

#include <cmath>
#include <cstddef>

#include "engine/render/blob_shadow.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/render_overlay.h"
#include "engine/render/render_system.h"
#include "engine/render/rope_strand.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/services/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "platform/gl/gl_shaders.h"
#include "platform/gl/primitive_mesh_data.h"

namespace platform {

namespace {

using engine::Color;
using engine::Matrix4x4;
using engine::Vector2;
using engine::Vector3;

// Shapes built at each detail level. MeshIndex holds values below this before they index the mesh
// arrays.
constexpr int kMeshCount = 8;
// Given as both corners' uv of a ribbon quad, so its uv is the same -1 all over instead of running
// across the quad.
constexpr float kNoUv = -1.0f;

// Vertex kinds of the colour and screen shaders (gl_shaders.h).
constexpr float kSolid = 0.0f;
constexpr float kDisc = 1.0f;
// The numbers 2 and 3 are used twice: kShadow and kStrand go only into the world vertices, kCoin
// and kRounded only into the screen vertices, and the two lists are drawn by different programs. A
// kind put into the wrong list would come out as another shape.
constexpr float kShadow = 2.0f;
constexpr float kStrand = 3.0f;
constexpr float kCoin = 2.0f;
constexpr float kRounded = 3.0f;

// "Hair" and "Hair/Strands" cut the surface at the fill; "Hair/Mesh" is a plain lit surface.
bool IsHairShader(std::string_view p_shader) { return p_shader == "Hair" || p_shader == "Hair/Strands"; }

// A sprite name not listed here is drawn as a plain solid rectangle.
float ImageKind(std::string_view p_sprite) {
    if (p_sprite == "coin") return kCoin;
    if (p_sprite == "circle") return kDisc;
    if (p_sprite == "rounded") return kRounded;
    return kSolid;
}

static_assert(sizeof(MeshVertex) == 6 * sizeof(float), "mesh vertices upload as six packed floats");

// Strand coordinate (0 at the root, 1 at the tip) as a plane through the unit primitive.
struct StrandAxis {
    // The coordinate of a point p is x * p.x + y * p.y + z * p.z + w.
    float x, y, z, w;
};
// For a capsule, y = 1 gives -0.5 + 0.5 = 0 and y = -1 gives 0.5 + 0.5 = 1. For the plane, z = 5
// gives -0.5 + 0.5 = 0 and z = -5 gives 1. The offset w of 0.5 puts the middle of each shape at
// 0.5.
StrandAxis StrandAxisFor(engine::PrimitiveMesh p_mesh) {
    switch (p_mesh) {
        case engine::PrimitiveMesh::Capsule:
        case engine::PrimitiveMesh::Cylinder: return {0.0f, -0.5f, 0.0f, 0.5f};  // y from +1 to -1
        case engine::PrimitiveMesh::Plane: return {0.0f, 0.0f, -0.1f, 0.5f};     // z from +5 to -5
        default: return {0.0f, -1.0f, 0.0f, 0.5f};                               // y from +0.5 to -0.5
    }
}

// A value outside the known shapes falls back to the cube, so the result can index m_meshes and
// m_meshRadius directly.
int MeshIndex(engine::PrimitiveMesh p_mesh) {
    const int i = static_cast<int>(p_mesh);
    return i >= 0 && i < kMeshCount ? i : static_cast<int>(engine::PrimitiveMesh::Cube);
}

// Describes Vertex as 12 packed floats: position at 0, uv at 3, colour at 5, and at 9 the kind
// with its two size values. The order must match the initialisers of Vertex in this file. The
// pointers are recorded in the bound vertex array together with the bound array buffer, so both
// must be bound before the call.
void SetColorAttributes() {
    constexpr GLsizei stride = 12 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(5 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(9 * sizeof(float)));
}

// Instance attributes 2..11 of a mesh VAO, reading the instance buffer from p_offset bytes: seven
// vec4 (model columns, base, emission, chequer), then three vec3 (the normal matrix).
void SetInstanceAttributes(std::size_t p_offset, GLsizei p_stride) {
    for (int i = 0; i < 10; ++i) {
        const GLuint location = static_cast<GLuint>(2 + i);
        // Float offsets within an instance: i = 6 starts at 24, i = 7 at 28, i = 8 at 31 and i = 9
        // at 34, so an instance spans 37 floats.
        const std::size_t at = i < 7 ? static_cast<std::size_t>(i) * 4 : 28 + static_cast<std::size_t>(i - 7) * 3;
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, i < 7 ? 4 : 3, GL_FLOAT, GL_FALSE, p_stride,
                              reinterpret_cast<const void*>(p_offset + at * sizeof(float)));
        // A divisor of 1 moves the attribute on once per instance instead of once per vertex.
        glVertexAttribDivisor(location, 1);
    }
}

// Drops the height, leaving the part of a direction that runs along the ground.
Vector3 Planar(Vector3 p_v) { return {p_v.x, 0.0f, p_v.z}; }

void UseBlending(bool p_on) {
    if (p_on) {
        glEnable(GL_BLEND);
        // Alpha has its own source factor of 1 so that an opaque target stays opaque: drawing 0.5
        // over 1 gives 0.5 + 1 * 0.5 = 1, where the colour's factors would give 0.25 + 0.5 = 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
}

}  // namespace

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() { Release(); }

// May be called again, as it starts by releasing what an earlier call made. Program, mesh and
// texture errors end it with nothing kept; a font that does not load is logged and the set-up goes
// on without texts.
bool GlRenderer::Init(const GlRendererDef& p_def, std::string& r_error) {
    Release();
    m_def = p_def;
    // The chain stops at the first program that fails, so r_error holds that one's message;
    // Release then drops those already built.
    if (!m_meshProgram.Build("Mesh", shaders::kMeshVertex, shaders::kMeshFragment, r_error) ||
        !m_colorProgram.Build("Colour", shaders::kColorVertex, shaders::kColorFragment, r_error) ||
        !m_screenProgram.Build("Screen", shaders::kScreenVertex, shaders::kScreenFragment, r_error) ||
        !m_skyProgram.Build("Sky", shaders::kScreenVertex, shaders::kSkyFragment, r_error)) {
        Release();
        return false;
    }
    m_meshUniforms.viewProj = m_meshProgram.Uniform("u_viewProj");
    m_meshUniforms.strandAxis = m_meshProgram.Uniform("u_strandAxis");
    m_meshUniforms.toSun = m_meshProgram.Uniform("u_toSun");
    m_meshUniforms.ambient = m_meshProgram.Uniform("u_ambient");
    m_meshUniforms.eye = m_meshProgram.Uniform("u_eye");
    m_meshUniforms.fog = m_meshProgram.Uniform("u_fog");
    m_meshUniforms.fogColor = m_meshProgram.Uniform("u_fogColor");
    m_meshUniforms.twoSided = m_meshProgram.Uniform("u_twoSided");
    m_colorUniforms.viewProj = m_colorProgram.Uniform("u_viewProj");
    m_colorUniforms.eye = m_colorProgram.Uniform("u_eye");
    m_colorUniforms.fog = m_colorProgram.Uniform("u_fog");
    m_colorUniforms.fogColor = m_colorProgram.Uniform("u_fogColor");
    m_screenSize = m_screenProgram.Uniform("u_screenSize");
    m_screenAtlas = m_screenProgram.Uniform("u_atlas");
    m_skyScreenSize = m_skyProgram.Uniform("u_screenSize");

    glGenBuffers(1, &m_instanceBuffer);
    m_instanceCapacityBytes = 0;
    for (int i = 0; i < kMeshCount; ++i) {
        for (int detail = 0; detail < kDetails; ++detail) {
            const int segments = kDetailSegments[detail];
            // How far a polygon of this many sides strays from its circle, as a share of the
            // radius. With 16 segments it would be 1 - cos(pi / 16), about 0.019. DetailFor
            // multiplies it by the size in pixels.
            m_detailStray[detail] = 1.0f - std::cos(engine::Mathf::PI / static_cast<float>(segments));
            const PrimitiveMeshData data = PrimitiveMeshData::Build(static_cast<engine::PrimitiveMesh>(i), segments);
            // The radius is the farthest vertex from the mesh's own origin, not from the middle of
            // its bounds, because AddMesh puts the sphere's centre at the model's position. It is
            // measured on detail 0 and used for the other levels too.
            if (detail == 0)
                for (const MeshVertex& v : data.vertices)
                    m_meshRadius[i] = engine::Mathf::Max(m_meshRadius[i], v.position.magnitude());
            MeshBuffers& mesh = m_meshes[i][detail];
            glGenVertexArrays(1, &mesh.vao);
            glBindVertexArray(mesh.vao);
            glGenBuffers(1, &mesh.vbo);
            glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                         data.vertices.data(), GL_STATIC_DRAW);
            glGenBuffers(1, &mesh.ibo);
            // The element buffer binding belongs to the vertex array, so DrawBatches gets the
            // indices by binding the array alone. They are 16 bits wide, which its
            // GL_UNSIGNED_SHORT must match.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                         data.indices.data(), GL_STATIC_DRAW);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(0));
            glEnableVertexAttribArray(1);
            // Attributes 0 and 1 are per vertex and fixed here. The instance attributes from 2 up
            // are left to DrawBatches, since their offset changes with the batch.
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
            mesh.indexCount = static_cast<int>(data.indices.size());
        }
    }
    // The attributes are set once, here, and stay valid when Upload later gives the same buffer
    // new storage. A capacity of 0 makes the first Upload allocate.
    for (DynamicBuffer* buffer : {&m_worldBuffer, &m_screenBuffer}) {
        glGenVertexArrays(1, &buffer->vao);
        glBindVertexArray(buffer->vao);
        glGenBuffers(1, &buffer->vbo);
        glBindBuffer(GL_ARRAY_BUFFER, buffer->vbo);
        SetColorAttributes();
        buffer->capacityBytes = 0;
    }
    glBindVertexArray(0);

    std::string fontError;
    if (!m_font.Load(m_def.fontPath, m_def.fontBakeHeight, fontError))
        engine::Log::Error(fontError + "; texts will not be drawn", "GlRenderer");
    // The atlas exists even without a font: images sample its white block.
    std::vector<std::uint8_t> white;
    // Without a font the whole texture is 255, so solid quads get full coverage wherever whiteUv
    // points.
    const std::uint8_t* pixels = m_font.loaded() ? m_font.pixels().data() : nullptr;
    if (!pixels) {
        white.assign(static_cast<std::size_t>(m_font.width()) * m_font.height(), 255);
        pixels = white.data();
    }
    glGenTextures(1, &m_atlasTexture);
    glBindTexture(GL_TEXTURE_2D, m_atlasTexture);
    // Rows are single bytes without padding; an alignment of 1 makes GL read them that way for any
    // width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, m_font.width(), m_font.height(), 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    // The minifying filter below reads mipmaps, and a texture lacking them would count as
    // incomplete. They are made from level 0, so that has to be uploaded first.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);

    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        r_error = "Renderer set-up failed (GL error " + std::to_string(error) + ")";
        Release();
        return false;
    }
    // Room for a busy frame from the start, so that the collection buffers do not grow (and
    // allocate) when the level first shows more than its opening frames did.
    m_worldVertices.reserve(32768);
    m_screenVertices.reserve(16384);
    m_graphics.reserve(1024);
    m_canvases.reserve(32);
    m_glyphs.reserve(2048);
    m_initialized = true;
    return true;
}

// Names are deleted only when not zero and are zeroed afterwards, so a second call deletes
// nothing. m_initialized goes first to false, which turns RenderFrame into a no-op until Init
// succeeds again.
void GlRenderer::Release() {
    m_initialized = false;
    m_meshProgram.Reset();
    m_colorProgram.Reset();
    m_screenProgram.Reset();
    m_skyProgram.Reset();
    if (m_instanceBuffer) glDeleteBuffers(1, &m_instanceBuffer);
    m_instanceBuffer = 0;
    // Has to go back to 0 with the buffer, or CollectMeshes would write into a new buffer that has
    // no storage yet.
    m_instanceCapacityBytes = 0;
    for (auto& details : m_meshes)
        for (MeshBuffers& mesh : details) {
            if (mesh.vao) glDeleteVertexArrays(1, &mesh.vao);
            if (mesh.vbo) glDeleteBuffers(1, &mesh.vbo);
            if (mesh.ibo) glDeleteBuffers(1, &mesh.ibo);
            mesh = {};
        }
    for (DynamicBuffer* buffer : {&m_worldBuffer, &m_screenBuffer}) {
        if (buffer->vao) glDeleteVertexArrays(1, &buffer->vao);
        if (buffer->vbo) glDeleteBuffers(1, &buffer->vbo);
        *buffer = {};
    }
    if (m_atlasTexture) glDeleteTextures(1, &m_atlasTexture);
    m_atlasTexture = 0;
}

void GlRenderer::SetTargetSize(int p_width, int p_height) {
    // 640 x 360 and 0 x 0 are accepted; 640 x 0 and negative sides are refused, and the earlier
    // size then stays in force.
    if (p_width < 0 || p_height < 0 || (p_width == 0) != (p_height == 0)) {
        engine::Log::Error("Target size " + std::to_string(p_width) + " x " + std::to_string(p_height) +
                               " refused: both sides positive, or both 0 to follow the screen",
                           "GlRenderer");
        return;
    }
    m_targetWidth = p_width;
    m_targetHeight = p_height;
}

void GlRenderer::RenderFrame(engine::World& p_world, const engine::RenderSystem& p_scene) {
    // Cleared before the early return, so a renderer that is not initialised reports zeros and not
    // an older frame's counts.
    m_stats = {};
    if (!m_initialized) return;
    const int targetWidth = m_targetWidth > 0 ? m_targetWidth : engine::Screen::width();
    const int targetHeight = m_targetHeight > 0 ? m_targetHeight : engine::Screen::height();
    // Cameras and canvases work in screen units, the viewport in target pixels. A screen 1080 wide
    // drawn into a target 540 wide gives a scale of 0.5.
    const float scaleX = static_cast<float>(targetWidth) / static_cast<float>(engine::Screen::width());
    const float scaleY = static_cast<float>(targetHeight) / static_cast<float>(engine::Screen::height());

    // Whoever drew before us (a window's own overlay) may have left any state behind.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // glClear obeys the colour and depth masks, so they must be open before the clear below.
    glDepthMask(GL_TRUE);
    glViewport(0, 0, targetWidth, targetHeight);

    const engine::Camera* camera = engine::Camera::main(p_world);
    const bool sky = camera && camera->clearFlags == engine::Camera::ClearFlags::Skybox;
    // Without a camera the sky colour fills the target. With a sky the clear is the horizon's
    // colour, because DrawSky paints only from the horizon up. The fog takes the same colour, so
    // far meshes fade into what lies behind them.
    const Color clear = !camera ? m_def.skyColor : (sky ? m_def.skyHorizon : camera->clearColor);
    m_fogColor = clear;
    glClearColor(clear.r, clear.g, clear.b, 1.0f);  // screenshots are opaque whatever the alpha
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The sky is drawn without a depth test and so must come before the scene. It also counts on
    // the full viewport set above, which DrawScene then narrows to the camera's rectangle.
    if (sky) DrawSky(*camera);  // in screen pixels, over the whole target
    if (camera) DrawScene(p_scene, *camera, scaleX, scaleY);
    DrawCanvases(p_world, targetWidth, targetHeight);
    glBindVertexArray(0);
}

// Paints a vertical gradient from the horizon to the top of the camera's rectangle; below the
// horizon the clear colour shows.
void GlRenderer::DrawSky(const engine::Camera& p_camera) {
    // The horizon's height on screen: where a far point straight ahead at eye level lands.
    const engine::Rect pixels = p_camera.pixelRect();
    const engine::Transform& eye = p_camera.transform();
    Vector3 ahead = Planar(eye.forward());
    // A camera looking straight up or down has no heading along the ground, so a fixed one stands
    // in to keep normalized() from working on a zero vector.
    if (ahead.sqrMagnitude() < 1e-8f) ahead = Vector3::Forward();
    const Vector3 far = eye.position() + ahead.normalized() * (p_camera.farClip * 0.5f);
    // Clamped to the camera's rectangle: a horizon below it makes the gradient fill the whole
    // height, and one above it leaves no band at all.
    const float horizon = engine::Mathf::Clamp(p_camera.WorldToScreenPoint(far).y, pixels.y, pixels.yMax());
    m_skyVertices.clear();
    const Vector2 white = m_font.whiteUv();
    const float x0 = pixels.x, x1 = pixels.xMax();
    const auto band = [&](float y0, float y1, Color bottom, Color top) {
        // Written as a negated comparison so that a NaN height is dropped along with an empty
        // band.
        if (!(y1 > y0)) return;
        const auto vertex = [&](float x, float y, Color c) {
            return Vertex{x, y, 0.0f, white.x, white.y, c.r, c.g, c.b, 1.0f, kSolid, 0.0f, 0.0f};
        };
        m_skyVertices.insert(m_skyVertices.end(),
                             {vertex(x0, y0, bottom), vertex(x0, y1, top), vertex(x1, y1, top), vertex(x0, y0, bottom),
                              vertex(x1, y1, top), vertex(x1, y0, bottom)});
    };
    band(horizon, pixels.yMax(), m_def.skyHorizon, m_def.skyZenith);
    if (m_skyVertices.empty()) return;
    glDisable(GL_DEPTH_TEST);
    UseBlending(false);
    glUseProgram(m_skyProgram.id());
    // The vertices are in screen units, so the shader is given the screen's size and not the
    // target's; the viewport does the scaling.
    glUniform2f(m_skyScreenSize, static_cast<float>(engine::Screen::width()),
                static_cast<float>(engine::Screen::height()));
    // Borrows the canvases' buffer. GL carries out commands in order, so the later upload by
    // DrawCanvases does not disturb this draw.
    Draw(m_screenBuffer, m_skyVertices);
}

void GlRenderer::DrawScene(const engine::RenderSystem& p_scene, const engine::Camera& p_camera, float p_scaleX,
                           float p_scaleY) {
    const engine::Rect pixels = p_camera.pixelRect();
    // Both edges are rounded and the size is their difference, so cameras side by side meet
    // without a gap. At a scale of 0.5 a rectangle from 0 to 101 ends at pixel 51, and a neighbour
    // starting at 101 begins at 51 too.
    const int x = static_cast<int>(std::lround(pixels.x * p_scaleX));
    const int y = static_cast<int>(std::lround(pixels.y * p_scaleY));
    const int w = static_cast<int>(std::lround(pixels.xMax() * p_scaleX)) - x;
    const int h = static_cast<int>(std::lround(pixels.yMax() * p_scaleY)) - y;
    // Nothing of the camera's rectangle covers a pixel. Returning before m_stats.camera is set
    // reports the frame as one without a camera.
    if (w < 1 || h < 1) return;
    m_stats.camera = true;
    glViewport(x, y, w, h);

    const Matrix4x4 viewProj = p_camera.projectionMatrix() * p_camera.worldToCameraMatrix();
    const Vector3 eye = p_camera.transform().position();
    const float fogStart = engine::Mathf::Max(m_def.fogStart, 0.0f);
    // Keeps the end above the start so that the fog's range is not empty: a start of 50 with an
    // end of 20 is used as 50 to 50.001.
    const float fogEnd = engine::Mathf::Max(m_def.fogEnd, fogStart + 1e-3f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    glUseProgram(m_meshProgram.id());
    glUniformMatrix4fv(m_meshUniforms.viewProj, 1, GL_FALSE, viewProj.data());
    const Vector3 toSun = (-m_def.sunDirection).normalized();
    glUniform3f(m_meshUniforms.toSun, toSun.x, toSun.y, toSun.z);
    glUniform1f(m_meshUniforms.ambient, engine::Mathf::Clamp01(m_def.ambient));
    glUniform3f(m_meshUniforms.eye, eye.x, eye.y, eye.z);
    glUniform2f(m_meshUniforms.fog, fogStart, fogEnd);
    glUniform3f(m_meshUniforms.fogColor, m_fogColor.r, m_fogColor.g, m_fogColor.b);
    ViewVolume view;
    // Rows of the view-projection: each clip plane is row 3 plus or minus another row.
    for (int side = 0; side < 6; ++side) {
        const int row = side / 2;
        const float sign = side % 2 == 0 ? 1.0f : -1.0f;
        float plane[4];
        for (int c = 0; c < 4; ++c) plane[c] = viewProj(3, c) + sign * viewProj(row, c);
        // Scaling each plane to a normal of length 1 makes its value at a point a distance in
        // world units, which MaySee compares with a radius. A plane without a normal becomes all
        // zeros and rejects nothing.
        const float length = Vector3(plane[0], plane[1], plane[2]).magnitude();
        for (int c = 0; c < 4; ++c) view.planes[side][c] = length > 0.0f ? plane[c] / length : 0.0f;
    }
    // Row 3 gives a point's clip w, which in a perspective projection is its depth ahead of the
    // eye; DetailFor divides by it.
    for (int c = 0; c < 4; ++c) view.viewZ[c] = viewProj(3, c);
    view.eye = eye;
    view.fogEnd = fogEnd;
    // Projected size: the projection's vertical scale over half the viewport's height.
    view.pixelsPerUnit = p_camera.projectionMatrix()(1, 1) * static_cast<float>(h) * 0.5f;
    // Must run before either DrawBatches call: it fills the batches, their start positions and the
    // instance buffer for both passes.
    CollectMeshes(p_scene, view);
    UseBlending(false);
    // The opaque pass goes first, with depth writes on, so that see-through things behind it are
    // hidden and those before it blend over it.
    DrawBatches(0);
    UseBlending(true);
    glDepthMask(GL_FALSE);  // see-through things do not hide what is drawn after them
    DrawBatches(1);
    // A mirrored batch may have left the front face at clockwise, so the usual winding is put
    // back.
    glFrontFace(GL_CCW);

    BuildWorldGeometry(p_scene, p_camera);
    if (!m_worldVertices.empty()) {
        // Ribbons and flat quads can show either side to the camera, so culling would drop some of
        // them. Depth writes are still off here while the depth test is on: solid meshes hide
        // these shapes, but the shapes do not hide each other.
        glDisable(GL_CULL_FACE);
        glUseProgram(m_colorProgram.id());
        glUniformMatrix4fv(m_colorUniforms.viewProj, 1, GL_FALSE, viewProj.data());
        glUniform3f(m_colorUniforms.eye, eye.x, eye.y, eye.z);
        glUniform2f(m_colorUniforms.fog, fogStart, fogEnd);
        glUniform3f(m_colorUniforms.fogColor, m_fogColor.r, m_fogColor.g, m_fogColor.b);
        Draw(m_worldBuffer, m_worldVertices);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

float GlRenderer::Stretch(const Matrix4x4& p_model) {
    // The most the model lengthens a vector: its longest axis when the axes are at right angles
    // (a scale under rotations), else (a sheared hierarchy) the root of all the axes' squares,
    // which is never less. A hair over, for rounding.
    const Vector3 x(p_model.m[0], p_model.m[1], p_model.m[2]), y(p_model.m[4], p_model.m[5], p_model.m[6]),
        z(p_model.m[8], p_model.m[9], p_model.m[10]);
    // For axes of lengths 1, 2 and 3 the squares are 1, 4 and 9. At right angles the result is the
    // root of 9, or 3.003 with the margin; sheared, it is the root of 14, about 3.746 with the
    // margin.
    const float xx = x.sqrMagnitude(), yy = y.sqrMagnitude(), zz = z.sqrMagnitude();
    const auto square = [](float v) { return v * v; };
    constexpr float kSkew = 1e-6f;  // squared cosine of the angle between two axes
    // Dot products are compared in squared form, which needs no root or division. An axis of
    // length zero passes, as both sides are then 0.
    const bool rightAngles = square(Vector3::Dot(x, y)) <= kSkew * xx * yy &&
                             square(Vector3::Dot(y, z)) <= kSkew * yy * zz &&
                             square(Vector3::Dot(x, z)) <= kSkew * xx * zz;
    const float longest = rightAngles ? engine::Mathf::Max(xx, engine::Mathf::Max(yy, zz)) : xx + yy + zz;
    return engine::Mathf::Sqrt(longest) * 1.001f;
}

// Tests a bounding sphere and errs towards drawing: false means that no visible pixel would
// change, while true can still be given to a mesh that lies outside near a corner of the view.
bool GlRenderer::MaySee(const ViewVolume& p_view, Vector3 p_centre, float p_radius) {
    // Past the fog's end every point of it is the fog's colour. Below the eye's level that is
    // the background's colour too (the clear colour, the sky's at the horizon, or something
    // farther and fogged as well); above it the sky's gradient shows a fogged silhouette, so a
    // far mesh that reaches over the horizon is still drawn. A small margin for rounding.
    const float far = p_view.fogEnd * 1.001f + p_radius;
    const bool belowHorizon = p_centre.y + p_radius * 1.001f < p_view.eye.y;
    // With the fog ending at 100 and a radius of 2, a centre more than 102.1 from the eye is
    // dropped. Squares are compared to save the root.
    if (belowHorizon && (p_centre - p_view.eye).sqrMagnitude() > far * far) return false;
    // The planes face inwards, so a sphere is out when its centre lies more than a radius behind
    // any one of them.
    for (const auto& plane : p_view.planes)
        if (plane[0] * p_centre.x + plane[1] * p_centre.y + plane[2] * p_centre.z + plane[3] < -p_radius * 1.001f)
            return false;
    return true;
}

// Picks the coarsest level whose outline stays within the allowed error in pixels. Shapes other
// than these four round ones get level 0.
int GlRenderer::DetailFor(const ViewVolume& p_view, int p_mesh, Vector3 p_centre, float p_radius) const {
    const auto kind = static_cast<engine::PrimitiveMesh>(p_mesh);
    if (kind != engine::PrimitiveMesh::Sphere && kind != engine::PrimitiveMesh::Capsule &&
        kind != engine::PrimitiveMesh::Cylinder && kind != engine::PrimitiveMesh::Cone)
        return 0;
    const float z = p_view.viewZ[0] * p_centre.x + p_view.viewZ[1] * p_centre.y + p_view.viewZ[2] * p_centre.z +
                    p_view.viewZ[3] - p_radius;  // the nearest it comes
    // The sphere reaches the eye's plane or lies behind it, so the division below would give no
    // usable size; the full mesh is taken.
    if (!(z > 0.0f) || !(p_view.pixelsPerUnit > 0.0f)) return 0;
    // A polygon of n sides inside a circle of radius r strays from it by r (1 - cos(pi / n)).
    const float pixels = p_radius * p_view.pixelsPerUnit / z;
    // Tried from the coarsest level down. A radius of 0.5 at 500 pixels per unit and a depth of 10
    // is 25 pixels; a stray of 0.019 then gives about 0.48 pixels, and the level is taken if
    // outlineErrorPixels is at least that.
    for (int detail = kDetails - 1; detail > 0; --detail)
        if (pixels * m_detailStray[detail] <= m_def.outlineErrorPixels) return detail;
    return 0;
}

// Turns one renderer into an Instance in the batch that fits it, or drops it when it cannot be
// seen. The cheap tests come first, so the matrix is inverted only for meshes that are really
// drawn. p_alpha is 1 for the scene's own meshes.
void GlRenderer::AddMesh(const engine::MeshRenderer& r, const ViewVolume& p_view, float p_alpha) {
    const Matrix4x4 model = r.transform().localToWorldMatrix();
    const int mesh = MeshIndex(r.mesh);
    const Vector3 centre = model.GetPosition();
    const float radius = m_meshRadius[mesh] * Stretch(model);
    if (m_def.cull && !MaySee(p_view, centre, radius)) {
        ++m_stats.culledMeshes;
        return;
    }
    const engine::Material* material = r.drawnMaterial();
    const bool hair = material && IsHairShader(material->shader());
    Color base = material && material->HasProperty(engine::Material::kMainColorProperty)
                     ? material->GetColor(engine::Material::kMainColorProperty)
                     : Color::white();
    base.a *= p_alpha;  // below 1 for an overlay's see-through copy
    if (!(base.a > 0.0f)) return;
    // Travels in the fourth emission value. Hair has a share from 0 to 1; -1 marks a surface that
    // is not hair.
    float share = -1.0f;
    if (hair) {
        const float fill = material->GetFloat("_FillAmount");
        if (!(fill > 0.0f)) return;
        // With hairFullFill at 0.5, a fill of 0.25 shows half the length and 0.5 or more shows it
        // whole. A limit of zero or less would not divide, so hair then shows in full.
        share = m_def.hairFullFill > 0.0f ? engine::Mathf::Min(fill / m_def.hairFullFill, 1.0f) : 1.0f;
    }
    const float determinant = model.determinant();
    Matrix4x4 inverse;
    // The normal matrix needs the inverse, which a model flattened along an axis does not have.
    if (!(engine::Mathf::Abs(determinant) > 1e-12f) || !model.TryInverse(inverse)) return;  // flattened: no area
    const bool blended = hair || base.a < 1.0f;
    // Variant 2 wins over 1: DrawBatches draws hair with culling off, so a mirrored winding does
    // not hide it.
    const int variant = hair ? 2 : (determinant < 0.0f ? 1 : 0);  // a mirroring scale turns the winding over
    // Hair keeps its full mesh: its cut edge runs across the rings.
    const int detail = hair ? 0 : DetailFor(p_view, mesh, centre, radius);
    // Hair goes into the blended pass even at an alpha of 1.
    const int batch = BatchIndex(blended ? 1 : 0, variant, mesh, detail);

    // The fields must stay in the order SetInstanceAttributes reads them: model, base, emission,
    // chequer, normal.
    Instance instance{};
    for (int i = 0; i < 16; ++i) instance.model[i] = model.data()[i];
    const Color emission = material ? material->GetColor("_EmissionColor") : Color::clear();
    const Color checker = material ? material->GetColor("_CheckerColor") : Color::clear();
    const float cell = material ? material->GetFloat("_CheckerSize") : 0.0f;
    instance.base[0] = base.r, instance.base[1] = base.g, instance.base[2] = base.b;
    instance.base[3] = engine::Mathf::Clamp01(base.a);
    instance.emission[0] = emission.r, instance.emission[1] = emission.g, instance.emission[2] = emission.b;
    instance.emission[3] = share;
    instance.checker[0] = checker.r, instance.checker[1] = checker.g, instance.checker[2] = checker.b;
    instance.checker[3] = cell > 0.0f ? cell : 0.0f;
    // The normal matrix is the inverse's transpose: its columns are the inverse's rows.
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k) instance.normal[c * 3 + k] = inverse.m[k * 4 + c];
    m_batches[batch].push_back(instance);
    ++m_stats.meshes;
    m_stats.meshTriangles += m_meshes[mesh][detail].indexCount / 3;
    if (detail > 0) ++m_stats.coarseMeshes;
}

// Sorts the frame's meshes into batches, then joins the batches into one array and uploads it
// once. Clearing keeps the vectors' capacity, so a steady scene stops allocating.
void GlRenderer::CollectMeshes(const engine::RenderSystem& p_scene, const ViewVolume& p_view) {
    for (auto& batch : m_batches) batch.clear();
    p_scene.ForEachMeshRenderer([&](const engine::MeshRenderer& r) { AddMesh(r, p_view, 1.0f); });
    // The overlay's lists are walked directly, so null and inactive entries are sorted out here.
    // An overlay alpha below 1 sends its meshes to the blended pass.
    if (const engine::RenderOverlay* overlay = p_scene.overlay())
        for (const auto& r : overlay->meshes)
            if (r && r->isActiveAndEnabled()) AddMesh(*r, p_view, overlay->alpha);
    m_instances.clear();
    for (int b = 0; b < kBatches; ++b) {
        // With batches of 3, 0 and 2 instances the starts are 0, 3 and 3; DrawBatches turns them
        // into byte offsets.
        m_batchStart[b] = static_cast<int>(m_instances.size());
        m_instances.insert(m_instances.end(), m_batches[b].begin(), m_batches[b].end());
    }
    // Nothing to upload. The batches are empty too, so DrawBatches skips them and does not touch
    // the stale buffer.
    if (m_instances.empty()) return;
    const std::size_t bytes = m_instances.size() * sizeof(Instance);
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
    if (bytes > m_instanceCapacityBytes) {
        // Half as much again is reserved: 1000 bytes needed allocates 1500, and later frames up to
        // that size only overwrite.
        m_instanceCapacityBytes = bytes + bytes / 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_instanceCapacityBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m_instances.data());
}

// Draws the batches of one pass, 0 for opaque and 1 for blended, with one instanced call per batch
// that is not empty. The mesh program must be in use with its frame uniforms set. Blending and
// depth writes are the caller's; culling and winding are set here per batch.
void GlRenderer::DrawBatches(int p_pass) {
    for (int variant = 0; variant < kVariants; ++variant) {
        for (int mesh = 0; mesh < kMeshKinds; ++mesh) {
            for (int detail = 0; detail < kDetails; ++detail) {
                const int batch = BatchIndex(p_pass, variant, mesh, detail);
                const auto count = static_cast<GLsizei>(m_batches[batch].size());
                if (count == 0) continue;
                const bool hair = variant == 2;
                if (hair)
                    glDisable(GL_CULL_FACE);
                else
                    glEnable(GL_CULL_FACE);
                // A mirroring scale turns the triangles' corners to run the other way, so
                // clockwise counts as the front there.
                glFrontFace(variant == 1 ? GL_CW : GL_CCW);
                glUniform1f(m_meshUniforms.twoSided, hair ? 1.0f : 0.0f);
                const StrandAxis axis = StrandAxisFor(static_cast<engine::PrimitiveMesh>(mesh));
                glUniform4f(m_meshUniforms.strandAxis, axis.x, axis.y, axis.z, axis.w);
                const MeshBuffers& buffers = m_meshes[mesh][detail];
                glBindVertexArray(buffers.vao);
                glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
                // GLES 3.0 has no first-instance argument for the draw call, so the attribute
                // pointers are moved to the batch's start instead. They read from the buffer bound
                // at this moment, hence the binding just above.
                SetInstanceAttributes(static_cast<std::size_t>(m_batchStart[batch]) * sizeof(Instance),
                                      sizeof(Instance));
                glDrawElementsInstanced(GL_TRIANGLES, buffers.indexCount, GL_UNSIGNED_SHORT, nullptr, count);
                ++m_stats.drawCalls;
            }
        }
    }
    // A hair batch turns culling off, and it may have been the last one drawn.
    glEnable(GL_CULL_FACE);
}

// Gathers the world's flat shapes into one vertex list. They are blended without depth writes, so
// the order of appending decides what covers what: shadows, lines, strands, then particles.
void GlRenderer::BuildWorldGeometry(const engine::RenderSystem& p_scene, const engine::Camera& p_camera) {
    m_worldVertices.clear();
    const Vector3 eye = p_camera.transform().position();
    // Shadows first: what follows draws over them.
    p_scene.ForEachBlobShadow(
        [&](const engine::BlobShadow& shadow) { AddShadow(shadow, Vector3::Right(), Vector3::Forward()); });
    p_scene.ForEachLineRenderer([&](const engine::LineRenderer& line) {
        const auto points = line.positions();
        AddRibbon(points.data(), static_cast<int>(points.size()), line.useWorldSpace,
                  line.transform().localToWorldMatrix(), line.width, line.color, eye);
    });
    // Counts on from the scene's strands into the overlay's, so that AddStrand's lighter and
    // darker shades keep alternating.
    int strand = 0;
    p_scene.ForEachRopeStrand([&](const engine::RopeStrand& rope) { AddStrand(rope, strand++, eye, 1.0f); });
    if (const engine::RenderOverlay* overlay = p_scene.overlay())
        for (const auto& rope : overlay->strands)
            if (rope && rope->isActiveAndEnabled()) AddStrand(*rope, strand++, eye, overlay->alpha);
    // Particles face the camera: quads in its own right and up directions. They fade as they age.
    const engine::Quaternion facing = p_camera.transform().rotation();
    const Vector3 right = facing.right(), up = facing.up();
    p_scene.ForEachParticleEffect([&](const engine::ParticleEffect& effect) {
        int index = 0;
        for (const engine::ParticleEffect::Particle& p : effect.particles()) {
            // A particle with no lifetime counts as new and does not fade.
            const float age = p.lifetime > 0.0f ? engine::Mathf::Clamp01(p.age / p.lifetime) : 0.0f;
            Color color = p.color;
            // Squares hold their colour longer: at half their life they keep 1 - 0.125 = 0.875 of
            // the alpha, round particles 1 - 0.25 = 0.75.
            color.a *= effect.squares ? 1.0f - age * age * age : 1.0f - age * age;
            if (!(p.size > 0.0f) || !(color.a > 0.0f)) continue;
            Vector3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
            if (effect.squares) {
                // Pieces tumble, each at its own rate, and are shaded a little apart.
                const float spin = p.age * (4.0f + static_cast<float>(index % 5)) + static_cast<float>(index);
                const float c = engine::Mathf::Cos(spin), s = engine::Mathf::Sin(spin);
                const Vector3 r0 = r, u0 = u;
                // Both half axes turn by the same angle, so the piece stays a square of the same
                // size and still faces the camera. The copies are needed because u is worked out
                // after r has changed.
                r = r0 * c + u0 * s;
                u = u0 * c - r0 * s;
                // Three shades take turns: 0.8, 0.9 and 1.0 of the colour for an index of 0, 1 and
                // 2.
                const float shade = 0.8f + 0.1f * static_cast<float>(index % 3);
                color = Color(color.r * shade, color.g * shade, color.b * shade, color.a);
            }
            AddQuad(p.position - r - u, p.position - r + u, p.position + r + u, p.position + r - u,
                    effect.squares ? m_font.whiteUv() : Vector2(0.0f, 0.0f),
                    effect.squares ? m_font.whiteUv() : Vector2(1.0f, 1.0f), color, m_worldVertices,
                    effect.squares ? kSolid : kDisc);
            ++m_stats.particles;
            ++index;
        }
    });
}

// Lays a flat quad under the object along the two directions given, whatever way the object itself
// is turned.
void GlRenderer::AddShadow(const engine::BlobShadow& p_shadow, Vector3 p_right, Vector3 p_forward) {
    const float opacity = engine::Mathf::Clamp01(p_shadow.opacity);
    const engine::Transform& t = p_shadow.transform();
    const Vector3 scale = t.lossyScale();
    // The larger of the two ground scales is used, so the blob stays round under an uneven scale;
    // the absolute values keep a mirrored object from losing its shadow.
    const float radius = p_shadow.radius * engine::Mathf::Max(engine::Mathf::Abs(scale.x), engine::Mathf::Abs(scale.z));
    if (!(radius > 0.0f) || !(opacity > 0.0f)) return;
    // The depth test passes only what is nearer, so a quad at exactly the depth of the ground
    // would not show; the lift raises it.
    const Vector3 c = t.position() + Vector3(0.0f, p_shadow.lift, 0.0f);
    const Vector3 r = p_right * radius, f = p_forward * radius;
    AddQuad(c - r - f, c - r + f, c + r + f, c + r - f, {0.0f, 0.0f}, {1.0f, 1.0f}, Color(0.0f, 0.0f, 0.0f, opacity),
            m_worldVertices, kShadow);
    ++m_stats.shadows;
}

// Draws a rope in one of three ways: without a material as a ribbon of the default colour and
// width, with an ordinary material as a ribbon of its own width, and with a hair material as a
// tapering strand that ends where the fill share runs out.
void GlRenderer::AddStrand(const engine::RopeStrand& p_rope, int p_index, Vector3 p_eye, float p_alpha) {
    const auto points = p_rope.points();
    const int count = static_cast<int>(points.size());
    const engine::Material* material = p_rope.material.get();
    if (!material) {
        Color rope = m_def.ropeColor;
        rope.a *= p_alpha;
        AddRibbon(points.data(), count, true, Matrix4x4::Identity(), m_def.ropeWidth, rope, p_eye);
        return;
    }
    Color base = material->HasProperty(engine::Material::kMainColorProperty)
                     ? material->GetColor(engine::Material::kMainColorProperty)
                     : Color::white();
    base.a *= p_alpha;
    if (!IsHairShader(material->shader())) {
        AddRibbon(points.data(), count, true, Matrix4x4::Identity(), p_rope.width, base, p_eye);
        return;
    }
    const float fill = material->GetFloat("_FillAmount");
    // Two points are needed because points[1] is read below for the first direction.
    if (count < 2 || !(fill > 0.0f) || !(p_rope.width > 0.0f) || !(base.a > 0.0f)) return;
    const float share = m_def.hairFullFill > 0.0f ? engine::Mathf::Min(fill / m_def.hairFullFill, 1.0f) : 1.0f;
    float total = 0.0f;
    for (int i = 1; i < count; ++i) total += (points[i] - points[i - 1]).magnitude();
    // The share is taken of the length along the rope, not of the number of points: a rope 4 long
    // with a share of 0.5 is drawn for its first 2 units.
    const float visible = total * share;
    if (!(visible > 0.0f)) return;

    // Lit as a mesh facing the sun halfway would be, with the emission on top; neighbouring
    // strands a little lighter or darker, so that they read as several.
    const Color emission = material->GetColor("_EmissionColor");
    // An ambient of 0.4 gives (0.4 + 1) * 0.5 = 0.7 for even strands and 0.7 * 0.86 = 0.602 for
    // odd ones.
    const float shade = (engine::Mathf::Clamp01(m_def.ambient) + 1.0f) * 0.5f * (p_index % 2 == 0 ? 1.0f : 0.86f);
    const Color color(engine::Mathf::Min(base.r * shade + emission.r, 1.0f),
                      engine::Mathf::Min(base.g * shade + emission.g, 1.0f),
                      engine::Mathf::Min(base.b * shade + emission.b, 1.0f), engine::Mathf::Clamp01(base.a));
    const auto side = [&](Vector3 at, Vector3 tangent, float along) {
        // Tapers from the full width at the root to 45 percent at the visible end, so a width of
        // 0.2 ends at 0.09. The taper follows the visible length, so a partly filled strand
        // narrows to the same tip.
        const float width = p_rope.width * (1.0f - 0.55f * along / visible);
        const Vector3 across = Vector3::Cross(tangent, p_eye - at);
        const float length = across.magnitude();
        // When the strand runs straight at the eye the cross product vanishes, and dividing by its
        // length must be avoided.
        return length > 1e-6f ? across * (width * 0.5f / length) : Vector3();
    };
    float walked = 0.0f;
    Vector3 previous = points[0];
    Vector3 previousSide = side(previous, points[1] - points[0], 0.0f);
    // Walks the segments until the visible length is used up; each step starts from the point and
    // side the last one ended with, so the pieces join without gaps.
    for (int i = 1; i < count && walked < visible; ++i) {
        const Vector3 segment = points[i] - points[i - 1];
        const float length = segment.magnitude();
        if (!(length > 0.0f)) continue;
        // The last piece is cut short. With segments of 1.5 and 2 visible units, the second step
        // takes 0.5 and ends a third of the way along.
        const float take = engine::Mathf::Min(length, visible - walked);
        const Vector3 point = points[i - 1] + segment * (take / length);
        // A point inside the rope takes its direction from both neighbours, which smooths the
        // bend; the cut end and the last point use their own segment.
        const Vector3 tangent = i + 1 < count && take >= length ? points[i + 1] - points[i - 1] : segment;
        const Vector3 pointSide = side(point, tangent, walked + take);
        // u runs from 0 at the root to 1 at the visible end, and v from -1 to 1 across the width.
        const float u0 = walked / visible, u1 = (walked + take) / visible;
        const auto vertex = [&](Vector3 p, float u, float v) {
            return Vertex{p.x, p.y, p.z, u, v, color.r, color.g, color.b, color.a, kStrand, 0.0f, 0.0f};
        };
        const Vertex ll = vertex(previous - previousSide, u0, -1.0f), ul = vertex(previous + previousSide, u0, 1.0f);
        const Vertex ur = vertex(point + pointSide, u1, 1.0f), lr = vertex(point - pointSide, u1, -1.0f);
        m_worldVertices.insert(m_worldVertices.end(), {ll, ul, ur, ll, ur, lr});
        ++m_stats.lineSegments;
        walked += take;
        previous = point;
        previousSide = pointSide;
    }
    ++m_stats.strands;
}

// Draws a line as flat quads turned towards the eye. Points in local space are carried through
// p_local first; the width is applied afterwards and so is not scaled with the object.
void GlRenderer::AddRibbon(const Vector3* p_points, int p_count, bool p_worldSpace, const Matrix4x4& p_local,
                           float p_width, Color p_color, Vector3 p_eye) {
    if (p_count < 2 || !(p_width > 0.0f) || !(p_color.a > 0.0f)) return;
    const auto at = [&](int i) { return p_worldSpace ? p_points[i] : p_local.MultiplyPoint3x4(p_points[i]); };
    // Each point's side turns with the line around it, so neighbouring segments share an edge.
    const auto side = [&](int i) {
        // For three points the directions are p1 - p0, p2 - p0 and p2 - p1: the ends have one
        // neighbour, the middle uses both.
        const Vector3 tangent = at(i < p_count - 1 ? i + 1 : i) - at(i > 0 ? i - 1 : i);
        // Being at right angles to both the line and the view, the side shows the ribbon at its
        // full width.
        return Vector3::Cross(tangent, p_eye - at(i)).normalized() * (p_width * 0.5f);
    };
    Vector3 previous = at(0), previousSide = side(0);
    for (int i = 1; i < p_count; ++i) {
        const Vector3 point = at(i), pointSide = side(i);
        // Points that coincide would make a quad without length, so none is added, but the walk
        // still moves on.
        if ((point - previous).sqrMagnitude() > 0.0f) {
            AddQuad(previous - previousSide, previous + previousSide, point + pointSide, point - pointSide,
                    {kNoUv, kNoUv}, {kNoUv, kNoUv}, p_color, m_worldVertices);
            ++m_stats.lineSegments;
        }
        previous = point;
        previousSide = pointSide;
    }
}

// Appends the canvases' images and texts to one list in the order they are collected and draws it
// in a single call. With no depth test, later graphics cover earlier ones, so that order must be
// kept.
void GlRenderer::DrawCanvases(engine::World& p_world, int p_targetWidth, int p_targetHeight) {
    engine::Canvas::CollectRootCanvases(p_world, m_canvases);
    if (m_canvases.empty()) return;
    m_screenVertices.clear();
    for (engine::Canvas* canvas : m_canvases) {
        // Comes before the collecting, because AddImage and AddText read the corners of the
        // rectangles right away.
        canvas->UpdateLayout();
        m_graphics.clear();
        canvas->CollectGraphics(m_graphics);
        for (engine::Graphic* graphic : m_graphics) {
            if (auto* image = dynamic_cast<engine::Image*>(graphic))
                AddImage(*image);
            else if (auto* text = dynamic_cast<engine::Text*>(graphic))
                AddText(*text);
            // A plain Graphic only catches pointers.
        }
    }
    if (m_screenVertices.empty()) return;
    // DrawScene may have left the viewport at the camera's rectangle, while canvases cover the
    // whole target.
    glViewport(0, 0, p_targetWidth, p_targetHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    UseBlending(true);
    glUseProgram(m_screenProgram.id());
    glUniform2f(m_screenSize, static_cast<float>(engine::Screen::width()),
                static_cast<float>(engine::Screen::height()));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_atlasTexture);
    // The sampler is given texture unit 0, the unit made active above.
    glUniform1i(m_screenAtlas, 0);
    Draw(m_screenBuffer, m_screenVertices);
}

void GlRenderer::AddImage(const engine::Image& p_image) {
    const Color color = p_image.drawColor();
    if (!(color.a > 0.0f)) return;
    const engine::RectTransform* rect = p_image.rectTransform();
    if (!rect) return;
    auto c = rect->GetWorldCorners();  // lower-left, upper-left, upper-right, lower-right
    ++m_stats.uiQuads;
    const float kind = ImageKind(p_image.sprite);
    if (p_image.type == engine::Image::Type::Filled) {
        const float fill = engine::Mathf::Clamp01(p_image.fillAmount);
        if (!(fill > 0.0f)) return;
        // The right-hand corners move towards the left-hand ones: an image 200 wide with a fill of
        // 0.25 is drawn 50 wide. A filled image skips the shape branch below, so it is a plain
        // rectangle whatever its sprite.
        c[2] = c[1] + (c[2] - c[1]) * fill;
        c[3] = c[0] + (c[3] - c[0]) * fill;
    } else if (kind != kSolid) {
        // Shapes are drawn from their centre out: uv is the pixel offset, with the half size.
        const float hx = (c[3] - c[0]).magnitude() * 0.5f, hy = (c[1] - c[0]).magnitude() * 0.5f;
        // An image of 100 x 40 gets uv from -50, -20 to 50, 20 and the half size 50, 20, all
        // measured along its own edges, so a rotated image keeps its shape.
        AddQuad(c[0], c[1], c[2], c[3], {-hx, -hy}, {hx, hy}, color, m_screenVertices, kind, hx, hy);
        return;
    }
    // One white texel at all four corners gives full coverage, which is how solid images share the
    // texts' program and texture.
    const Vector2 white = m_font.whiteUv();
    AddQuad(c[0], c[1], c[2], c[3], white, white, color, m_screenVertices);
}

void GlRenderer::AddText(engine::Text& p_text) {
    const Color color = p_text.drawColor();
    if (!m_font.loaded() || p_text.text.empty() || !(color.a > 0.0f)) return;
    const engine::RectTransform* rect = p_text.rectTransform();
    if (!rect) return;
    const engine::Rect local = rect->rect();
    // Both sides are divided by further down, so an empty rectangle has to stop here.
    if (!(local.width > 0.0f) || !(local.height > 0.0f)) return;
    m_glyphs.clear();
    m_font.Layout(p_text.text, static_cast<float>(p_text.fontSize), local.size(), p_text.alignment, m_glyphs);
    // Rect units to screen pixels through the corners, so rotated and scaled texts follow.
    const auto c = rect->GetWorldCorners();
    const Vector3 origin = c[0];
    // Screen distance per rect unit: a rect 100 wide that covers 250 screen units gives a vector
    // of length 2.5.
    const Vector3 alongX = (c[3] - c[0]) / local.width;
    const Vector3 alongY = (c[1] - c[0]) / local.height;
    const auto place = [&](float x, float y) { return origin + alongX * x + alongY * y; };
    for (const GlyphQuad& q : m_glyphs)
        AddQuad(place(q.x0, q.y0), place(q.x0, q.y1), place(q.x1, q.y1), place(q.x1, q.y0), {q.u0, q.v0}, {q.u1, q.v1},
                color, m_screenVertices);
    m_stats.glyphs += static_cast<int>(m_glyphs.size());
}

// Appends a quad as two triangles, ll-ul-ur and ll-ur-lr, which share the diagonal. The corners
// must come in the order of the parameters, as the uv of the upper-left and lower-right corners is
// put together from the two given. Alpha is clamped to 0..1 here; the colour channels are passed
// on as they are.
void GlRenderer::AddQuad(Vector3 p_lowerLeft, Vector3 p_upperLeft, Vector3 p_upperRight, Vector3 p_lowerRight,
                         Vector2 p_uvLowerLeft, Vector2 p_uvUpperRight, Color p_color, std::vector<Vertex>& r_out,
                         float p_kind, float p_sx, float p_sy) {
    const auto vertex = [&](Vector3 p, float u, float v) {
        return Vertex{p.x,    p.y,  p.z, u, v, p_color.r, p_color.g, p_color.b, engine::Mathf::Clamp01(p_color.a),
                      p_kind, p_sx, p_sy};
    };
    const Vertex ll = vertex(p_lowerLeft, p_uvLowerLeft.x, p_uvLowerLeft.y);
    const Vertex ul = vertex(p_upperLeft, p_uvLowerLeft.x, p_uvUpperRight.y);
    const Vertex ur = vertex(p_upperRight, p_uvUpperRight.x, p_uvUpperRight.y);
    const Vertex lr = vertex(p_lowerRight, p_uvUpperRight.x, p_uvLowerLeft.y);
    r_out.insert(r_out.end(), {ll, ul, ur, ll, ur, lr});
}

// Uploads the list and draws it from its start. The program, its uniforms, blending and depth
// state are the caller's to set beforehand; the vertex array that the draw reads is bound by
// Upload.
void GlRenderer::Draw(DynamicBuffer& p_buffer, const std::vector<Vertex>& p_vertices) {
    Upload(p_buffer, p_vertices.data(), p_vertices.size() * sizeof(Vertex));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(p_vertices.size()));
    ++m_stats.drawCalls;
}

void GlRenderer::Upload(DynamicBuffer& p_buffer, const void* p_data, std::size_t p_bytes) {
    const std::size_t bytes = p_bytes;
    glBindVertexArray(p_buffer.vao);
    glBindBuffer(GL_ARRAY_BUFFER, p_buffer.vbo);
    if (bytes > p_buffer.capacityBytes) {
        // Grown with room to spare, so a slowly growing scene does not reallocate every frame.
        p_buffer.capacityBytes = bytes + bytes / 2;
        // A null pointer reserves storage without filling it; the call below then writes just the
        // bytes in use.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(p_buffer.capacityBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), p_data);
}

}  // namespace platform
