// The render system's lists and the hand-over of a frame to a backend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_system.h"
#include "engine/render/rope_strand.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

class CountingBackend : public RenderBackend {
public:
    void RenderFrame(World&, const RenderSystem& scene) override {
        ++frames;
        names.clear();
        scene.ForEachMeshRenderer([&](MeshRenderer& r) { names.push_back(r.name()); });
    }
    int frames = 0;
    std::vector<std::string> names;
};

}  // namespace

TEST(RenderSystem, ListsActiveEnabledRenderersInTheOrderTheyWoke) {
    World world;
    world.CreateScene("S");
    auto* a = world.CreateObject("A").AddComponent<MeshRenderer>();
    auto* b = world.CreateObject("B").AddComponent<MeshRenderer>();
    SceneObject& c = world.CreateObject("C");
    c.AddComponent<MeshRenderer>();
    c.AddComponent<LineRenderer>();
    c.AddComponent<ParticleEffect>();
    c.AddComponent<RopeStrand>();
    c.AddComponent<Camera>();
    RenderSystem& render = world.GetSystem<RenderSystem>();
    CountingBackend backend;
    render.SetBackend(&backend);

    world.Step(1.0f / 60.0f);
    EXPECT_EQ(backend.frames, 1);
    EXPECT_EQ(backend.names, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(render.lineRendererCount(), 1u);
    EXPECT_EQ(render.particleEffectCount(), 1u);
    EXPECT_EQ(render.ropeStrandCount(), 1u);
    EXPECT_EQ(render.cameraCount(), 1u);

    a->SetEnabled(false);
    c.SetActive(false);
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(backend.names, (std::vector<std::string>{"B"}));
    EXPECT_EQ(render.lineRendererCount() + render.particleEffectCount() + render.ropeStrandCount() +
                  render.cameraCount(),
              0u);

    a->SetEnabled(true);
    world.Destroy(b->sceneObject());
    world.Step(1.0f / 60.0f);  // b is still drawn in the frame it is destroyed in
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(backend.names, (std::vector<std::string>{"A"}));
    EXPECT_EQ(backend.frames, 4);
}
