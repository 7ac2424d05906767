// A steady frame makes no heap allocation in the renderer: its vertex and collection buffers
// keep their size between frames. Counted through the global operator new (replaced below for
// this test binary), around RenderFrame alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "engine/render/blob_shadow.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/rope_strand.h"
#include "tests/platform/gl_fixture.h"

#if !defined(__SANITIZE_ADDRESS__)
namespace {
std::uint64_t g_allocations = 0;
void* CountedAllocate(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace
void* operator new(std::size_t size) { return CountedAllocate(size); }
void* operator new[](std::size_t size) { return CountedAllocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

using namespace engine;

namespace {
class GlRendererFrame : public gl_test::GlFixture {};
}  // namespace

TEST_F(GlRendererFrame, SteadyFrameAllocatesNothing) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer owns operator new";
#else
    AddCamera().clearFlags = Camera::ClearFlags::Skybox;
    AddMesh("Cube", PrimitiveMesh::Cube, {0, 0, 3}, Color::red());
    MeshRenderer& hair = AddMesh("Hair", PrimitiveMesh::Cylinder, {1, 0, 3}, Color::red());
    hair.material()->SetShader("Hair");
    hair.material()->SetFloat("_FillAmount", 10.0f);
    auto* line = world.CreateObject("Line").AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(1, {0, 1, 3});
    auto* sparks = world.CreateObject("Sparks").AddComponent<ParticleEffect>();
    sparks->burstCount = 10;
    sparks->emissionRate = 0.0f;  // a steady count: a growing one grows the buffers, as it may
    sparks->Stop();
    sparks->Clear();
    sparks->Play();
    // A hair strand, a shadow and a coin image: the look's own geometry.
    SceneObject& strandObject = world.CreateObject("Strand");
    strandObject.transform().SetPosition({0, 1, 3});
    auto* strand = strandObject.AddComponent<RopeStrand>();
    strand->material = std::make_shared<Material>("Hair/Strands", "Strands");
    strand->material->SetFloat("_FillAmount", 12.0f);
    world.CreateObject("Feet").AddComponent<BlobShadow>();
    SceneObject& canvas = AddCanvas();
    AddRect(canvas, "Coin", {0, 0}, {0.2f, 0.2f}).AddComponent<Image>()->sprite = "coin";
    AddRect(canvas, "Panel", {0, 0}, {1, 0.5f}).AddComponent<Image>();
    AddRect(canvas, "Label", {0, 0}, {1, 1}).AddComponent<Text>()->text = "Hair length 42";
    RenderSystem& render = world.GetSystem<RenderSystem>();
    render.SetBackend(nullptr);  // frames drawn by hand below, so that only the renderer is counted
    for (int i = 0; i < 3; ++i) {
        world.Step(1.0f / 60.0f);
        renderer.RenderFrame(world, render);
    }
    std::uint64_t during = 0;
    for (int i = 0; i < 5; ++i) {
        world.Step(1.0f / 60.0f);
        const std::uint64_t before = g_allocations;
        renderer.RenderFrame(world, render);
        during += g_allocations - before;
    }
    EXPECT_EQ(during, 0u);
    EXPECT_GT(renderer.lastFrame().glyphs, 0);
    EXPECT_EQ(renderer.lastFrame().particles, 10);
    EXPECT_EQ(renderer.lastFrame().meshes, 2);
    EXPECT_EQ(renderer.lastFrame().strands, 1);
    EXPECT_EQ(renderer.lastFrame().shadows, 1);
#endif
}
