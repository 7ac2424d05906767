#pragma once
// GlRenderer: the OpenGL ES 3 backend of the render system. Each frame it draws, into whatever
// framebuffer is bound (a headless GlContext's, a window's):
//   1. a clear to the main camera's clear colour (def.skyColor when there is no main camera), or,
//      for a camera whose clearFlags is Skybox, the sky gradient (zenith down to the horizon);
//   2. from the main camera, in its pixel rect: opaque meshes, then see-through meshes and hair,
//      then blob shadows, lines, rope strands and particles (blended, not sorted, no depth
//      writes), all fading into the fog colour (the horizon, or the clear colour) with distance;
//      the render system's overlay (another world's runner) joins the see-through meshes and the
//      strands, its alpha scaling theirs;
//   3. the root canvases on top, in their drawing order: images as quads (sprite "coin" a round
//      gold coin, "circle" a disc, "rounded" a rounded rectangle, anything else a solid quad: no
//      image files are loaded; a Filled image shows the left fillAmount of its rect), texts from
//      the baked font atlas.
//
// Draw calls: meshes are instanced, one call per primitive, detail, kind (plain, mirrored, hair)
// and pass; all world lines, strands, shadows and particles are one call, all screen quads another.
//
// Materials: "_BaseColor" (white when the material has none, or there is no material) lit by a
// fixed sun, plus "_EmissionColor"; "_CheckerColor" with "_CheckerSize" > 0 chequers the surface
// in world cells of that size. Base alpha below 1 draws blended. Shaders "Hair" and
// "Hair/Strands" on a mesh: drawn only while "_FillAmount" > 0; the strand shows the share
// _FillAmount / def.hairFullFill of its length (at most all of it), root first, fading over its
// last 30% (see gl_shaders.h). The strand runs down the mesh's local y from its top (+y) to its
// bottom; on a Plane, along local -z from +z. Hair draws both sides. A rope strand whose material
// is a hair shader is a hair strand: a ribbon in the material's colours (base, plus emission)
// showing that same share of its length from the anchor, narrowing towards its tip; a rope with
// another material draws whole in its base colour, one without a material in def.ropeColor.
//
// Sizes: the screen (engine::Screen) is what cameras and canvases lay out in; the target size
// (SetTargetSize) is the framebuffer's pixels, and screen pixels are stretched to it. The app
// normally keeps the two equal.
//
// After the first frames nothing allocates: the vertex and collection buffers keep their size.
// Init and the destructor need the context current; destroy the renderer before its context.
//
// Use (headless, namespace platform):
//   std::string error;
//   auto context = platform::GlContext::CreateHeadless({1080, 1920}, error);  // null: report error
//   platform::GlRenderer renderer;
//   if (!renderer.Init({}, error)) ...;                                        // report error
//   engine::Screen::SetSize(context->width(), context->height());
//   world.GetSystem<engine::RenderSystem>().SetBackend(&renderer);
//   world.Step(dt);                                   // draws in the frame's render phase
//   context->ReadPixelsToPng("shot.png");             // false (and a logged error) if unwritable
//   world.GetSystem<engine::RenderSystem>().SetBackend(nullptr);  // before the renderer goes
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/render_backend.h"
#include "platform/gl/font_atlas.h"
#include "platform/gl/gl_program.h"

namespace engine {
class BlobShadow;
class Camera;
class Canvas;
class Graphic;
class Image;
class MeshRenderer;
class RopeStrand;
class Text;
}  // namespace engine

namespace platform {

struct GlRendererDef {
    std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    float fontBakeHeight = 64.0f;  // atlas glyph size in pixels; larger texts are magnified
    engine::Color skyColor{0.53f, 0.76f, 0.96f, 1.0f};
    engine::Color skyZenith{0.30f, 0.56f, 0.92f, 1.0f};
    engine::Color skyHorizon{0.84f, 0.91f, 0.98f, 1.0f};  // also the fog's colour under a sky
    float fogStart = 30.0f;                               // world units from the camera where the fog begins
    float fogEnd = 110.0f;                                // and where it hides everything
    // The way the light travels: down and away from a camera behind the player, so that the
    // faces the player sees are lit.
    engine::Vector3 sunDirection{-0.3f, -0.7f, 0.65f};
    float ambient = 0.45f;       // share of the base colour lit without sun
    float hairFullFill = 20.0f;  // "_FillAmount" that shows a whole strand
    engine::Color ropeColor{0.30f, 0.18f, 0.10f, 1.0f};
    float ropeWidth = 0.04f;
    // Meshes wholly past the fog's end or outside the view are not submitted: they would draw
    // nothing but the fog's colour, or nothing at all. (Under a sky, a mesh past the fog would
    // paint the horizon's colour over the gradient; left out, the sky shows.) Off only to check
    // that frames are the same.
    bool cull = true;
    // Round primitives (sphere, capsule, cylinder, cone) small on screen are drawn with fewer
    // segments (24, 16 or 8 instead of 32): the fewest whose outline strays from the round shape
    // by at most this many target pixels. 0: always the full mesh.
    float outlineErrorPixels = 0.75f;
};

// What the last frame drew, for tests and the trace.
struct GlFrameStats {
    int drawCalls = 0;      // every GL draw call of the frame
    int meshes = 0;         // meshes drawn (instances)
    int meshTriangles = 0;  // triangles of those meshes
    int culledMeshes = 0;   // past the fog or outside the view, not submitted
    int coarseMeshes = 0;   // drawn with fewer segments
    int strands = 0;        // hair strands drawn
    int shadows = 0;        // blob shadows
    int lineSegments = 0;   // line and rope segments
    int particles = 0;
    int uiQuads = 0;  // images
    int glyphs = 0;
    bool camera = false;  // a main camera drew the scene
};

class GlRenderer final : public engine::RenderBackend {
public:
    GlRenderer();
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shaders and builds the meshes and the font atlas, on the current context.
    // False with r_error when the shaders or buffers cannot be made. A font that cannot be loaded
    // is a logged error only: everything but text still draws (hasFont() says which).
    bool Init(const GlRendererDef& p_def, std::string& r_error);
    bool initialized() const { return m_initialized; }
    bool hasFont() const { return m_font.loaded(); }
    const GlRendererDef& def() const { return m_def; }

    // Framebuffer pixels to draw into; 0 x 0 (the default) follows the screen size.
    void SetTargetSize(int p_width, int p_height);
    // The savings of the def, switched for a check of what they change.
    void SetCulling(bool p_on) { m_def.cull = p_on; }
    void SetOutlineErrorPixels(float p_pixels) { m_def.outlineErrorPixels = p_pixels; }

    void RenderFrame(engine::World& p_world, const engine::RenderSystem& p_scene) override;
    const GlFrameStats& lastFrame() const { return m_stats; }

private:
    struct Vertex {  // world or screen position, uv, colour, shape (kind, half width, half height)
        float x, y, z;
        float u, v;
        float r, g, b, a;
        float kind, sx, sy;
    };
    struct Instance {  // per-instance attributes of the mesh shader
        float model[16];
        float base[4];
        float emission[4];  // w: hair share, < 0 for no hair
        float checker[4];   // w: cell size, 0 for none
        float normal[9];    // inverse transpose of the model's 3 x 3, by columns
    };
    struct MeshBuffers {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
    };
    struct DynamicBuffer {
        unsigned vao = 0, vbo = 0;
        std::size_t capacityBytes = 0;
    };
    static constexpr int kMeshKinds = 8;  // engine::PrimitiveMesh values
    static constexpr int kDetails = 4;    // 32, 24, 16 and 8 segments
    static constexpr int kDetailSegments[kDetails] = {32, 24, 16, 8};
    static constexpr int kVariants = 3;  // plain, mirrored, hair
    static constexpr int kPasses = 2;    // opaque, blended
    static constexpr int kBatches = kMeshKinds * kDetails * kVariants * kPasses;
    static int BatchIndex(int p_pass, int p_variant, int p_mesh, int p_detail) {
        return ((p_pass * kVariants + p_variant) * kMeshKinds + p_mesh) * kDetails + p_detail;
    }
    // Sphere and plane tests against the main camera's view, made once a frame.
    struct ViewVolume {
        float planes[6][4];  // unit normals pointing in, and offsets
        engine::Vector3 eye;
        float fogEnd = 0.0f;
        float pixelsPerUnit = 0.0f;  // at distance 1 along the view, on the target
        float viewZ[4];              // the clip w row: distance along the view
    };
    // How far the model matrix can move a point of the unit mesh from its origin, per unit.
    static float Stretch(const engine::Matrix4x4& p_model);
    // False when a sphere is wholly outside the view or past the fog.
    static bool MaySee(const ViewVolume& p_view, engine::Vector3 p_centre, float p_radius);
    int DetailFor(const ViewVolume& p_view, int p_mesh, engine::Vector3 p_centre, float p_radius) const;

    void Release();
    void DrawSky(const engine::Camera& p_camera);
    void DrawScene(const engine::RenderSystem& p_scene, const engine::Camera& p_camera, float p_scaleX, float p_scaleY);
    void CollectMeshes(const engine::RenderSystem& p_scene, const ViewVolume& p_view);
    // One mesh into its batch, unless it cannot be seen; p_alpha scales its colour's alpha (an
    // overlay's see-through copy).
    void AddMesh(const engine::MeshRenderer& p_renderer, const ViewVolume& p_view, float p_alpha);
    void DrawBatches(int p_pass);
    void BuildWorldGeometry(const engine::RenderSystem& p_scene, const engine::Camera& p_camera);
    void AddShadow(const engine::BlobShadow& p_shadow, engine::Vector3 p_right, engine::Vector3 p_forward);
    void AddStrand(const engine::RopeStrand& p_rope, int p_index, engine::Vector3 p_eye, float p_alpha);
    void AddRibbon(const engine::Vector3* p_points, int p_count, bool p_worldSpace, const engine::Matrix4x4& p_local,
                   float p_width, engine::Color p_color, engine::Vector3 p_eye);
    void DrawCanvases(engine::World& p_world, int p_targetWidth, int p_targetHeight);
    void AddImage(const engine::Image& p_image);
    void AddText(engine::Text& p_text);
    void AddQuad(engine::Vector3 p_lowerLeft, engine::Vector3 p_upperLeft, engine::Vector3 p_upperRight,
                 engine::Vector3 p_lowerRight, engine::Vector2 p_uvLowerLeft, engine::Vector2 p_uvUpperRight,
                 engine::Color p_color, std::vector<Vertex>& r_out, float p_kind = 0.0f, float p_sx = 0.0f,
                 float p_sy = 0.0f);
    void Upload(DynamicBuffer& p_buffer, const void* p_data, std::size_t p_bytes);
    void Draw(DynamicBuffer& p_buffer, const std::vector<Vertex>& p_vertices);

    GlRendererDef m_def;
    bool m_initialized = false;
    int m_targetWidth = 0;
    int m_targetHeight = 0;

    GlProgram m_meshProgram;
    GlProgram m_colorProgram;
    GlProgram m_screenProgram;
    GlProgram m_skyProgram;
    struct {
        int viewProj = -1, strandAxis = -1, toSun = -1, ambient = -1, eye = -1, fog = -1, fogColor = -1, twoSided = -1;
    } m_meshUniforms;
    struct {
        int viewProj = -1, eye = -1, fog = -1, fogColor = -1;
    } m_colorUniforms;
    int m_screenSize = -1;
    int m_screenAtlas = -1;
    int m_skyScreenSize = -1;

    MeshBuffers m_meshes[kMeshKinds][kDetails];  // by engine::PrimitiveMesh and detail
    float m_meshRadius[kMeshKinds] = {};         // of a sphere round the unit mesh, about its origin
    float m_detailStray[kDetails] = {};          // outline error of each detail over the radius
    unsigned m_instanceBuffer = 0;
    std::size_t m_instanceCapacityBytes = 0;
    DynamicBuffer m_worldBuffer;
    DynamicBuffer m_screenBuffer;
    unsigned m_atlasTexture = 0;
    FontAtlas m_font;

    // Per-frame buffers, kept between frames.
    std::vector<Instance> m_batches[kBatches];
    std::vector<Instance> m_instances;  // the batches end to end, as uploaded
    int m_batchStart[kBatches] = {};
    std::vector<Vertex> m_skyVertices;
    std::vector<Vertex> m_worldVertices;
    std::vector<Vertex> m_screenVertices;
    std::vector<engine::Canvas*> m_canvases;
    std::vector<engine::Graphic*> m_graphics;
    std::vector<GlyphQuad> m_glyphs;
    GlFrameStats m_stats;
    engine::Color m_fogColor;  // this frame's
};

}  // namespace platform
