// A small runner scene drawn whole and written to /tmp/hairwhip_render_test.png, to look at:
// a runway going off into the sky's fog, a toothed saw, a chequered strip, the player with a
// shadow and hair strands trailing behind, a line along the runway's edge, sparks, and the title
// over a rounded bottom panel with a half-full bar and coins.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/render/blob_shadow.h"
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
#include "engine/scene/world.h"
#include "engine/ui/ui.h"
#include "platform/gl/gl_context.h"
#include "platform/gl/gl_renderer.h"

using namespace engine;

namespace {

// Fills one World with meshes, strands, a line, particles and a canvas, steps it for a second and
// reads the frame back from a headless GL context. Drawing goes from the World's RenderSystem to
// the GlRenderer set as its backend. Two helpers build the meshes and the UI rects and hand back
// what they made, so that callers can adjust it further. The checks cover the PNG's signature and
// the renderer's counters for the last frame; how the picture looks is left to a person.
constexpr const char* kShot = "/tmp/hairwhip_render_test.png";
constexpr int kWidth = 540, kHeight = 960;

MeshRenderer& Mesh(World& world, const char* name, PrimitiveMesh mesh, Vector3 position, Color color,
                   Vector3 scale = {1, 1, 1}, Quaternion rotation = {}) {
    SceneObject& o = world.CreateObject(name);
    o.transform().SetPositionAndRotation(position, rotation);
    o.transform().SetLocalScale(scale);
    auto* r = o.AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->material()->SetColor(color);
    return *r;
}

RectTransform& AddRect(World& world, SceneObject& parent, const char* name, Vector2 anchorMin, Vector2 anchorMax,
                       Vector2 size = {0, 0}, Vector2 position = {0, 0}) {
    SceneObject& o = world.CreateObject(name, &parent.transform());
    auto* rt = o.AddComponent<RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return *rt;
}

}  // namespace

TEST(GlSceneScreenshot, RunnerSceneIsWrittenToAPngToLookAt) {
    std::string error;
    // Declared before the renderer and the world, so it is destroyed after both, and the renderer
    // in turn outlives the World that points to it. A machine without headless GL skips the test,
    // while a renderer that fails to start on a working context fails it.
    auto context = platform::GlContext::CreateHeadless({kWidth, kHeight, 4}, error);
    if (!context) GTEST_SKIP() << "No headless GL: " << error;
    platform::GlRenderer renderer;
    ASSERT_TRUE(renderer.Init({}, error)) << error;
    Screen::SetSize(kWidth, kHeight);

    World world;
    world.CreateScene("Game_Scene");
    world.GetSystem<RenderSystem>().SetBackend(&renderer);

    SceneObject& cam = world.CreateObject("Main Camera");
    cam.SetTag(Camera::kMainCameraTag);
    cam.transform().SetPositionAndRotation({0, 4.5f, -7}, Quaternion::Euler(18, 0, 0));
    cam.AddComponent<Camera>()->clearFlags = Camera::ClearFlags::Skybox;

    Mesh(world, "Runway", PrimitiveMesh::Plane, {0, 0, 45}, Color(0.42f, 0.44f, 0.50f), {0.6f, 1, 10});
    Mesh(world, "Saw", PrimitiveMesh::Saw, {-1.5f, 0.7f, 6}, Color(0.75f, 0.77f, 0.8f), {1.4f, 1.4f, 1.4f},
         Quaternion::Euler(0, 60, 20));
    // The centre height is half the 0.02 thickness, so the strip sits on the runway at y = 0 with
    // its top just above it.
    MeshRenderer& strip = Mesh(world, "Finish", PrimitiveMesh::Cube, {0, 0.01f, 18}, Color::white(), {6, 0.02f, 1.5f});
    strip.material()->SetColor("_CheckerColor", Color(0.1f, 0.1f, 0.1f));
    strip.material()->SetFloat("_CheckerSize", 0.5f);
    Mesh(world, "Razor", PrimitiveMesh::Cube, {1.6f, 0.75f, 12}, Color(0.15f, 0.35f, 0.9f), {1, 1.5f, 1},
         Quaternion::Euler(0, 30, 0));
    Mesh(world, "Gate", PrimitiveMesh::Cube, {0, 1.5f, 24}, Color(1.0f, 0.8f, 0.1f), {6, 0.4f, 0.4f});
    Mesh(world, "Pickup", PrimitiveMesh::Sphere, {0.8f, 0.6f, 3}, Color(0.2f, 0.8f, 0.3f), {0.8f, 0.8f, 0.8f})
        .material()
        ->SetColor("_EmissionColor", Color(0.05f, 0.2f, 0.05f));
    Mesh(world, "Player", PrimitiveMesh::Capsule, {0, 1, 0}, Color(0.95f, 0.6f, 0.7f), {0.7f, 1, 0.7f});
    SceneObject& feet = world.CreateObject("Feet");
    feet.AddComponent<BlobShadow>()->radius = 0.6f;
    // Strands from the back of the head, leaning back towards a point behind the player.
    auto strands = std::make_shared<Material>("Hair/Strands", "Strands");
    strands->SetColor("_BaseColor", Color(0.9f, 0.2f, 0.5f));
    strands->SetColor("_EmissionColor", Color(0.15f, 0.0f, 0.05f));
    strands->SetFloat("_FillAmount", 8.0f);
    SceneObject& lean = world.CreateObject("Lean");
    lean.transform().SetPosition({0, 0.8f, -12});
    for (int i = 0; i < 4; ++i) {
        SceneObject& root = world.CreateObject("Strand");
        root.transform().SetPosition({-0.2f + 0.13f * static_cast<float>(i), 1.8f, -0.3f});
        // Kept inactive while the component is added and filled in, so the strand becomes active
        // with its length, pull and material already set.
        root.SetActive(false);
        auto* strand = root.AddComponent<RopeStrand>();
        strand->segmentCount = 12;
        // Twelve segments of 0.9 come to 10.8 units, somewhat short of the 11.7 or so from the
        // roots to the lean point.
        strand->segmentLength = 0.9f;
        strand->pull = &lean.transform();
        strand->material = strands;
        strand->width = 0.16f;
        root.SetActive(true);
    }
    // Rooted in the head, trailing back towards the camera and fading out at its cut end.
    MeshRenderer& hair = Mesh(world, "Hair", PrimitiveMesh::Cylinder, {0.35f, 1.4f, -1.0f}, Color(0.55f, 0.3f, 0.1f),
                              {0.25f, 1.2f, 0.25f}, Quaternion::Euler(70, 0, 0));
    hair.material()->SetShader("Hair");
    hair.material()->SetFloat("_FillAmount", 14.0f);

    auto* edge = world.CreateObject("Edge").AddComponent<LineRenderer>();
    edge->SetPositionCount(2);
    // Half the strip's width of 6 to the left of the centre line, and 0.02 up so that it does not
    // lie in the runway's own plane.
    edge->SetPosition(0, {-3, 0.02f, -2});
    edge->SetPosition(1, {-3, 0.02f, 90});
    edge->width = 0.15f;
    edge->color = Color::white();

    SceneObject& ropeObject = world.CreateObject("Rope");
    ropeObject.transform().SetPosition({-1.5f, 2.5f, 6});
    ropeObject.AddComponent<RopeStrand>()->segmentLength = 0.2f;

    SceneObject& sparksObject = world.CreateObject("Sparks");
    sparksObject.transform().SetPosition({-1.5f, 1.2f, 6});
    auto* sparks = sparksObject.AddComponent<ParticleEffect>();
    // Stopped and emptied first, so that the burst from Play() uses the settings below. The 5 s
    // lifetime outlasts the one second stepped before the shot, which keeps the sparks in the
    // picture.
    sparks->Stop();
    sparks->Clear();
    sparks->startColor = Color(1.0f, 0.85f, 0.2f, 1);
    sparks->startSize = 0.25f;
    sparks->startSpeed = 1.5f;
    sparks->burstCount = 20;
    sparks->startLifetime = 5;
    sparks->Play();

    SceneObject& canvasObject = world.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    canvasObject.AddComponent<CanvasScaler>();  // laid out for 1080 x 1920, drawn at half that
    auto* title =
        AddRect(world, canvasObject, "Title", {0, 1}, {1, 1}, {0, 260}, {0, -200}).sceneObject().AddComponent<Text>();
    title->text = "HairWhip";
    title->fontSize = 150;
    title->alignment = TextAnchor::MiddleCenter;
    title->color = Color::white();
    SceneObject& panel = AddRect(world, canvasObject, "Panel", {0, 0}, {1, 0}, {0, 300}, {0, 150}).sceneObject();
    auto* panelImage = panel.AddComponent<Image>();
    panelImage->color = Color(0.1f, 0.1f, 0.2f, 0.6f);
    panelImage->sprite = "rounded";
    // The x offsets are 80, 190 and 300, which leaves gaps of 20 between coins 90 wide.
    for (int i = 0; i < 3; ++i)
        AddRect(world, canvasObject, "Coin", {0, 1}, {0, 1}, {90, 90}, {80.0f + 110.0f * static_cast<float>(i), -420})
            .sceneObject()
            .AddComponent<Image>()
            ->sprite = "coin";
    auto* bar = AddRect(world, panel, "Bar", {0.1f, 0.55f}, {0.9f, 0.8f}).sceneObject().AddComponent<Image>();
    bar->color = Color(1.0f, 0.45f, 0.6f);
    bar->type = Image::Type::Filled;
    bar->fillAmount = 0.5f;
    auto* hint = AddRect(world, panel, "Hint", {0, 0}, {1, 0.5f}).sceneObject().AddComponent<Text>();
    hint->text = "Hold to run, release to whip!";
    hint->fontSize = 56;
    hint->alignment = TextAnchor::MiddleCenter;

    // No separate draw call follows: the steps render too, and the last one leaves the frame that
    // is read back and counted.
    for (int i = 0; i < 60; ++i) world.Step(1.0f / 60.0f);
    // A picture left by an earlier run could otherwise satisfy the signature check.
    std::filesystem::remove(kShot);
    ASSERT_TRUE(context->ReadPixelsToPng(kShot));
    std::ifstream file(kShot, std::ios::binary);
    // The zeros stay if the file is missing or empty, so the comparison fails. The array has no
    // terminator, hence the explicit length of 8 there.
    char signature[8] = {};
    file.read(signature, 8);
    EXPECT_EQ(std::string(signature, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_GT(renderer.lastFrame().meshes, 6);
    // Only the loop's four are expected here, although the Rope is a RopeStrand too, one with no
    // material set.
    EXPECT_EQ(renderer.lastFrame().strands, 4);
    EXPECT_EQ(renderer.lastFrame().shadows, 1);
    // Eight meshes, four strands and a shadow would already take 13 calls if drawn one by one, so
    // this holds only while the renderer groups them.
    EXPECT_LE(renderer.lastFrame().drawCalls, 12);
    // Letters without the spaces: 8 in the title and 24 in the hint. A change to either text
    // changes this sum.
    EXPECT_EQ(renderer.lastFrame().glyphs, 8 + 24);
    // The size is static and outlasts the test, so the default is put back for whatever runs next.
    Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
}
