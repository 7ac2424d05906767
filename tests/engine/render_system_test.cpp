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

// Checks which renderers the RenderSystem lists, in what order, and that each World::Step hands
// one frame to the backend. This backend stands at the receiving end, counting frames and keeping
// the names from the latest one. The first test looks at the lists through whole frames; the
// second walks the mesh list directly while renderers are switched off before and during the walk.
class CountingBackend : public RenderBackend {
public:
    void RenderFrame(World&, const RenderSystem& scene) override {
        ++frames;
        // Without this the names of earlier frames would pile up, and a renderer that had left the
        // list would still seem to be drawn.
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
    // Deactivating the object takes all five of its components off their lists at once, while the
    // line above takes off a single component.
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
    // One frame for each of the four steps.
    EXPECT_EQ(backend.frames, 4);
}

// A level switches effects on and off all the time: the list keeps its order through holes,
// closing up, a walk that switches others off, and renderers that come back at the end.
TEST(RenderSystem, KeepsItsOrderThroughManyRemovalsAndRemovalsDuringAWalk) {
    World world;
    world.CreateScene("S");
    std::vector<MeshRenderer*> renderers;
    for (int i = 0; i < 40; ++i)
        renderers.push_back(world.CreateObject("R" + std::to_string(i)).AddComponent<MeshRenderer>());
    RenderSystem& render = world.GetSystem<RenderSystem>();
    // Reads the list by walking it, so the order can be checked without a step or a backend.
    const auto names = [&] {
        std::vector<std::string> out;
        render.ForEachMeshRenderer([&](MeshRenderer& r) { out.push_back(r.name()); });
        return out;
    };
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i)
        if (i % 3 != 0) expected.push_back("R" + std::to_string(i));
    // Switches off R0, R3 and so on up to R39, 14 of the 40, which leaves 26 with holes spread
    // through the list.
    for (int i = 0; i < 40; i += 3) renderers[static_cast<std::size_t>(i)]->SetEnabled(false);
    EXPECT_EQ(names(), expected);
    EXPECT_EQ(render.meshRendererCount(), expected.size());

    // Each renderer visited switches off the next one still listed.
    std::vector<std::string> visited;
    render.ForEachMeshRenderer([&](MeshRenderer& r) {
        visited.push_back(r.name());
        // The index comes back out of the name: "R12" gives 12.
        const int i = std::stoi(r.name().substr(1));
        for (int j = i + 1; j < 40; ++j)
            if (renderers[static_cast<std::size_t>(j)]->enabled()) {
                renderers[static_cast<std::size_t>(j)]->SetEnabled(false);
                break;
            }
    });
    std::vector<std::string> everyOther;
    for (std::size_t k = 0; k < expected.size(); k += 2) everyOther.push_back(expected[k]);
    // R1 switches off R2 before the walk gets there, so R4 comes next and switches off R5. Of the
    // 26 listed, 13 are visited, and a renderer removed ahead of the walk is skipped in that same
    // walk.
    EXPECT_EQ(visited, everyOther);
    EXPECT_EQ(names(), everyOther);

    renderers[0]->SetEnabled(true);
    everyOther.push_back("R0");  // back at the end: the order they woke in
    EXPECT_EQ(names(), everyOther);
    EXPECT_EQ(render.meshRendererCount(), everyOther.size());
    world.Destroy(renderers[0]->sceneObject());
    // The destroyed object leaves with the step, so the list is read only after it.
    world.Step(1.0f / 60.0f);
    everyOther.pop_back();
    EXPECT_EQ(names(), everyOther);
}
