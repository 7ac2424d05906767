#include "platform/gl/gl_renderer.h"

#include <GLES3/gl3.h>

#include <cmath>
#include <cstddef>

#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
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

constexpr int kMeshCount = 6;
constexpr std::string_view kHairShader = "Hair";
constexpr float kNoUv = -1.0f;

static_assert(sizeof(MeshVertex) == 6 * sizeof(float), "mesh vertices upload as six packed floats");

// Strand coordinate (0 at the root, 1 at the tip) as a plane through the unit primitive.
struct StrandAxis {
    float x, y, z, w;
};
StrandAxis StrandAxisFor(engine::PrimitiveMesh p_mesh) {
    switch (p_mesh) {
        case engine::PrimitiveMesh::Capsule:
        case engine::PrimitiveMesh::Cylinder: return {0.0f, -0.5f, 0.0f, 0.5f};  // y from +1 to -1
        case engine::PrimitiveMesh::Plane: return {0.0f, 0.0f, -0.1f, 0.5f};     // z from +5 to -5
        default: return {0.0f, -1.0f, 0.0f, 0.5f};                               // y from +0.5 to -0.5
    }
}

int MeshIndex(engine::PrimitiveMesh p_mesh) {
    const int i = static_cast<int>(p_mesh);
    return i >= 0 && i < kMeshCount ? i : static_cast<int>(engine::PrimitiveMesh::Cube);
}

void SetColorAttributes() {
    constexpr GLsizei stride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(5 * sizeof(float)));
}

void UseBlending(bool p_on) {
    if (p_on) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
}

}  // namespace

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() { Release(); }

bool GlRenderer::Init(const GlRendererDef& p_def, std::string& r_error) {
    Release();
    m_def = p_def;
    if (!m_meshProgram.Build("Mesh", shaders::kMeshVertex, shaders::kMeshFragment, r_error) ||
        !m_colorProgram.Build("Colour", shaders::kColorVertex, shaders::kColorFragment, r_error) ||
        !m_screenProgram.Build("Screen", shaders::kScreenVertex, shaders::kScreenFragment, r_error)) {
        Release();
        return false;
    }
    m_meshUniforms.viewProj = m_meshProgram.Uniform("u_viewProj");
    m_meshUniforms.model = m_meshProgram.Uniform("u_model");
    m_meshUniforms.normalMatrix = m_meshProgram.Uniform("u_normalMatrix");
    m_meshUniforms.strandAxis = m_meshProgram.Uniform("u_strandAxis");
    m_meshUniforms.baseColor = m_meshProgram.Uniform("u_baseColor");
    m_meshUniforms.emission = m_meshProgram.Uniform("u_emission");
    m_meshUniforms.toSun = m_meshProgram.Uniform("u_toSun");
    m_meshUniforms.ambient = m_meshProgram.Uniform("u_ambient");
    m_meshUniforms.hairVisible = m_meshProgram.Uniform("u_hairVisible");
    m_colorViewProj = m_colorProgram.Uniform("u_viewProj");
    m_screenSize = m_screenProgram.Uniform("u_screenSize");
    m_screenAtlas = m_screenProgram.Uniform("u_atlas");

    for (int i = 0; i < kMeshCount; ++i) {
        const PrimitiveMeshData data = PrimitiveMeshData::Build(static_cast<engine::PrimitiveMesh>(i));
        MeshBuffers& mesh = m_meshes[i];
        glGenVertexArrays(1, &mesh.vao);
        glBindVertexArray(mesh.vao);
        glGenBuffers(1, &mesh.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &mesh.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
        mesh.indexCount = static_cast<int>(data.indices.size());
    }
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
    const std::uint8_t* pixels = m_font.loaded() ? m_font.pixels().data() : nullptr;
    if (!pixels) {
        white.assign(static_cast<std::size_t>(m_font.width()) * m_font.height(), 255);
        pixels = white.data();
    }
    glGenTextures(1, &m_atlasTexture);
    glBindTexture(GL_TEXTURE_2D, m_atlasTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, m_font.width(), m_font.height(), 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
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
    m_initialized = true;
    return true;
}

void GlRenderer::Release() {
    m_initialized = false;
    m_meshProgram.Reset();
    m_colorProgram.Reset();
    m_screenProgram.Reset();
    for (MeshBuffers& mesh : m_meshes) {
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
    m_stats = {};
    if (!m_initialized) return;
    const int targetWidth = m_targetWidth > 0 ? m_targetWidth : engine::Screen::width();
    const int targetHeight = m_targetHeight > 0 ? m_targetHeight : engine::Screen::height();
    const float scaleX = static_cast<float>(targetWidth) / static_cast<float>(engine::Screen::width());
    const float scaleY = static_cast<float>(targetHeight) / static_cast<float>(engine::Screen::height());

    // Whoever drew before us (a window's own overlay) may have left any state behind.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glViewport(0, 0, targetWidth, targetHeight);

    const engine::Camera* camera = engine::Camera::main(p_world);
    const Color clear = camera ? camera->clearColor : m_def.skyColor;
    glClearColor(clear.r, clear.g, clear.b, 1.0f);  // screenshots are opaque whatever the alpha
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (camera) DrawScene(p_scene, *camera, scaleX, scaleY);
    DrawCanvases(p_world, targetWidth, targetHeight);
    glBindVertexArray(0);
}

void GlRenderer::DrawScene(const engine::RenderSystem& p_scene, const engine::Camera& p_camera, float p_scaleX,
                           float p_scaleY) {
    const engine::Rect pixels = p_camera.pixelRect();
    const int x = static_cast<int>(std::lround(pixels.x * p_scaleX));
    const int y = static_cast<int>(std::lround(pixels.y * p_scaleY));
    const int w = static_cast<int>(std::lround(pixels.xMax() * p_scaleX)) - x;
    const int h = static_cast<int>(std::lround(pixels.yMax() * p_scaleY)) - y;
    if (w < 1 || h < 1) return;
    m_stats.camera = true;
    glViewport(x, y, w, h);

    const Matrix4x4 viewProj = p_camera.projectionMatrix() * p_camera.worldToCameraMatrix();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    glUseProgram(m_meshProgram.id());
    glUniformMatrix4fv(m_meshUniforms.viewProj, 1, GL_FALSE, viewProj.data());
    const Vector3 toSun = (-m_def.sunDirection).normalized();
    glUniform3f(m_meshUniforms.toSun, toSun.x, toSun.y, toSun.z);
    glUniform1f(m_meshUniforms.ambient, engine::Mathf::Clamp01(m_def.ambient));
    UseBlending(false);
    DrawMeshes(p_scene, MeshPass::Opaque);
    UseBlending(true);
    glDepthMask(GL_FALSE);  // see-through things do not hide what is drawn after them
    DrawMeshes(p_scene, MeshPass::Blended);
    glFrontFace(GL_CCW);

    BuildWorldGeometry(p_scene, p_camera);
    if (!m_worldVertices.empty()) {
        glDisable(GL_CULL_FACE);
        glUseProgram(m_colorProgram.id());
        glUniformMatrix4fv(m_colorViewProj, 1, GL_FALSE, viewProj.data());
        Upload(m_worldBuffer, m_worldVertices);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_worldVertices.size()));
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

void GlRenderer::DrawMeshes(const engine::RenderSystem& p_scene, MeshPass p_pass) {
    p_scene.ForEachMeshRenderer([&](const engine::MeshRenderer& r) { DrawMesh(r, p_pass); });
}

void GlRenderer::DrawMesh(const engine::MeshRenderer& p_renderer, MeshPass p_pass) {
    const engine::Material* material = p_renderer.drawnMaterial();
    const bool hair = material && material->shader() == kHairShader;
    const Color base = material && material->HasProperty(engine::Material::kMainColorProperty)
                           ? material->GetColor(engine::Material::kMainColorProperty)
                           : Color::white();
    const bool blended = hair || base.a < 1.0f;
    if (blended != (p_pass == MeshPass::Blended)) return;
    float visible = -1.0f;
    if (hair) {
        const float fill = material->GetFloat("_FillAmount");
        if (!(fill > 0.0f)) return;
        visible = m_def.hairFullFill > 0.0f ? engine::Mathf::Min(fill / m_def.hairFullFill, 1.0f) : 1.0f;
    }
    if (!(base.a > 0.0f)) return;
    const Color emission = material ? material->GetColor("_EmissionColor") : Color::clear();

    const Matrix4x4 model = p_renderer.transform().localToWorldMatrix();
    Matrix4x4 inverse;
    if (!model.TryInverse(inverse)) return;  // flattened to nothing: no area to draw
    const Matrix4x4 normal4 = inverse.transpose();
    const float normal3[9] = {normal4.m[0], normal4.m[1], normal4.m[2], normal4.m[4], normal4.m[5],
                              normal4.m[6], normal4.m[8], normal4.m[9], normal4.m[10]};
    // A mirroring scale turns the winding over.
    glFrontFace(model.determinant() < 0.0f ? GL_CW : GL_CCW);
    if (hair) glDisable(GL_CULL_FACE);

    const StrandAxis axis = StrandAxisFor(p_renderer.mesh);
    glUniformMatrix4fv(m_meshUniforms.model, 1, GL_FALSE, model.data());
    glUniformMatrix3fv(m_meshUniforms.normalMatrix, 1, GL_FALSE, normal3);
    glUniform4f(m_meshUniforms.strandAxis, axis.x, axis.y, axis.z, axis.w);
    glUniform4f(m_meshUniforms.baseColor, base.r, base.g, base.b, engine::Mathf::Clamp01(base.a));
    glUniform3f(m_meshUniforms.emission, emission.r, emission.g, emission.b);
    glUniform1f(m_meshUniforms.hairVisible, visible);
    const MeshBuffers& mesh = m_meshes[MeshIndex(p_renderer.mesh)];
    glBindVertexArray(mesh.vao);
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr);
    ++m_stats.meshes;
    if (hair) glEnable(GL_CULL_FACE);
}

void GlRenderer::BuildWorldGeometry(const engine::RenderSystem& p_scene, const engine::Camera& p_camera) {
    m_worldVertices.clear();
    const Vector3 eye = p_camera.transform().position();
    p_scene.ForEachLineRenderer([&](const engine::LineRenderer& line) {
        const auto points = line.positions();
        AddRibbon(points.data(), static_cast<int>(points.size()), line.useWorldSpace,
                  line.transform().localToWorldMatrix(), line.width, line.color, eye);
    });
    p_scene.ForEachRopeStrand([&](const engine::RopeStrand& rope) {
        const auto points = rope.points();
        AddRibbon(points.data(), static_cast<int>(points.size()), true, Matrix4x4::Identity(), m_def.ropeWidth,
                  m_def.ropeColor, eye);
    });
    // Particles face the camera: quads in its own right and up directions.
    const engine::Quaternion facing = p_camera.transform().rotation();
    const Vector3 right = facing.right(), up = facing.up();
    p_scene.ForEachParticleEffect([&](const engine::ParticleEffect& effect) {
        for (const engine::ParticleEffect::Particle& p : effect.particles()) {
            if (!(p.size > 0.0f) || !(p.color.a > 0.0f)) continue;
            const Vector3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
            AddQuad(p.position - r - u, p.position - r + u, p.position + r + u, p.position + r - u, {0.0f, 0.0f},
                    {1.0f, 1.0f}, p.color, m_worldVertices);
            ++m_stats.particles;
        }
    });
}

void GlRenderer::AddRibbon(const Vector3* p_points, int p_count, bool p_worldSpace, const Matrix4x4& p_local,
                           float p_width, Color p_color, Vector3 p_eye) {
    if (p_count < 2 || !(p_width > 0.0f) || !(p_color.a > 0.0f)) return;
    const auto at = [&](int i) { return p_worldSpace ? p_points[i] : p_local.MultiplyPoint3x4(p_points[i]); };
    // Each point's side turns with the line around it, so neighbouring segments share an edge.
    const auto side = [&](int i) {
        const Vector3 tangent = at(i < p_count - 1 ? i + 1 : i) - at(i > 0 ? i - 1 : i);
        return Vector3::Cross(tangent, p_eye - at(i)).normalized() * (p_width * 0.5f);
    };
    Vector3 previous = at(0), previousSide = side(0);
    for (int i = 1; i < p_count; ++i) {
        const Vector3 point = at(i), pointSide = side(i);
        if ((point - previous).sqrMagnitude() > 0.0f) {
            AddQuad(previous - previousSide, previous + previousSide, point + pointSide, point - pointSide,
                    {kNoUv, kNoUv}, {kNoUv, kNoUv}, p_color, m_worldVertices);
            ++m_stats.lineSegments;
        }
        previous = point;
        previousSide = pointSide;
    }
}

void GlRenderer::DrawCanvases(engine::World& p_world, int p_targetWidth, int p_targetHeight) {
    engine::Canvas::CollectRootCanvases(p_world, m_canvases);
    if (m_canvases.empty()) return;
    m_screenVertices.clear();
    for (engine::Canvas* canvas : m_canvases) {
        canvas->UpdateLayout();
        m_graphics.clear();
        canvas->CollectGraphics(m_graphics);
        for (engine::Graphic* graphic : m_graphics) {
            if (auto* image = dynamic_cast<engine::Image*>(graphic)) AddImage(*image);
            else if (auto* text = dynamic_cast<engine::Text*>(graphic)) AddText(*text);
            // A plain Graphic only catches pointers.
        }
    }
    if (m_screenVertices.empty()) return;
    glViewport(0, 0, p_targetWidth, p_targetHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    UseBlending(true);
    glUseProgram(m_screenProgram.id());
    glUniform2f(m_screenSize, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_atlasTexture);
    glUniform1i(m_screenAtlas, 0);
    Upload(m_screenBuffer, m_screenVertices);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_screenVertices.size()));
}

void GlRenderer::AddImage(const engine::Image& p_image) {
    const Color color = p_image.drawColor();
    if (!(color.a > 0.0f)) return;
    const engine::RectTransform* rect = p_image.rectTransform();
    if (!rect) return;
    auto c = rect->GetWorldCorners();  // lower-left, upper-left, upper-right, lower-right
    if (p_image.type == engine::Image::Type::Filled) {
        const float fill = engine::Mathf::Clamp01(p_image.fillAmount);
        if (!(fill > 0.0f)) return;
        c[2] = c[1] + (c[2] - c[1]) * fill;
        c[3] = c[0] + (c[3] - c[0]) * fill;
    }
    const Vector2 white = m_font.whiteUv();
    AddQuad(c[0], c[1], c[2], c[3], white, white, color, m_screenVertices);
    ++m_stats.uiQuads;
}

void GlRenderer::AddText(engine::Text& p_text) {
    const Color color = p_text.drawColor();
    if (!m_font.loaded() || p_text.text.empty() || !(color.a > 0.0f)) return;
    const engine::RectTransform* rect = p_text.rectTransform();
    if (!rect) return;
    const engine::Rect local = rect->rect();
    if (!(local.width > 0.0f) || !(local.height > 0.0f)) return;
    m_glyphs.clear();
    m_font.Layout(p_text.text, static_cast<float>(p_text.fontSize), local.size(), p_text.alignment, m_glyphs);
    // Rect units to screen pixels through the corners, so rotated and scaled texts follow.
    const auto c = rect->GetWorldCorners();
    const Vector3 origin = c[0];
    const Vector3 alongX = (c[3] - c[0]) / local.width;
    const Vector3 alongY = (c[1] - c[0]) / local.height;
    const auto place = [&](float x, float y) { return origin + alongX * x + alongY * y; };
    for (const GlyphQuad& q : m_glyphs)
        AddQuad(place(q.x0, q.y0), place(q.x0, q.y1), place(q.x1, q.y1), place(q.x1, q.y0), {q.u0, q.v0},
                {q.u1, q.v1}, color, m_screenVertices);
    m_stats.glyphs += static_cast<int>(m_glyphs.size());
}

void GlRenderer::AddQuad(Vector3 p_lowerLeft, Vector3 p_upperLeft, Vector3 p_upperRight, Vector3 p_lowerRight,
                         Vector2 p_uvLowerLeft, Vector2 p_uvUpperRight, Color p_color, std::vector<Vertex>& r_out) {
    const auto vertex = [&](Vector3 p, float u, float v) {
        return Vertex{p.x, p.y, p.z, u, v, p_color.r, p_color.g, p_color.b, engine::Mathf::Clamp01(p_color.a)};
    };
    const Vertex ll = vertex(p_lowerLeft, p_uvLowerLeft.x, p_uvLowerLeft.y);
    const Vertex ul = vertex(p_upperLeft, p_uvLowerLeft.x, p_uvUpperRight.y);
    const Vertex ur = vertex(p_upperRight, p_uvUpperRight.x, p_uvUpperRight.y);
    const Vertex lr = vertex(p_lowerRight, p_uvUpperRight.x, p_uvLowerLeft.y);
    r_out.insert(r_out.end(), {ll, ul, ur, ll, ur, lr});
}

void GlRenderer::Upload(DynamicBuffer& p_buffer, const std::vector<Vertex>& p_vertices) {
    const std::size_t bytes = p_vertices.size() * sizeof(Vertex);
    glBindVertexArray(p_buffer.vao);
    glBindBuffer(GL_ARRAY_BUFFER, p_buffer.vbo);
    if (bytes > p_buffer.capacityBytes) {
        // Grown with room to spare, so a slowly growing scene does not reallocate every frame.
        p_buffer.capacityBytes = bytes + bytes / 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(p_buffer.capacityBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), p_vertices.data());
}

}  // namespace platform
