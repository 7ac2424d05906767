#pragma once
// A headless GL context and renderer over a small screen, with a world to draw and helpers to
// read pixels back. Every test skips, naming the reason, where no EGL display can be had.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"
#include "platform/gl/gl_context.h"
#include "platform/gl/gl_renderer.h"

namespace gl_test {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

class GlFixture : public ::testing::Test {
protected:
    static constexpr int kSize = 256;
    static constexpr engine::Color kClear{0.1f, 0.2f, 0.3f, 1.0f};

    void SetUp() override {
        std::string error;
        context = platform::GlContext::CreateHeadless({kSize, kSize, 4}, error);
        if (!context) GTEST_SKIP() << "No headless GL: " << error;
        ASSERT_TRUE(renderer.Init(platform::GlRendererDef{}, error)) << error;
        engine::Screen::SetSize(kSize, kSize);
        world.CreateScene("Render");
        world.GetSystem<engine::RenderSystem>().SetBackend(&renderer);
    }
    void TearDown() override { engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight); }

    // A main camera at the origin looking along +z.
    engine::Camera& AddCamera(engine::Vector3 position = {}, engine::Quaternion rotation = {}) {
        engine::SceneObject& o = world.CreateObject("Main Camera");
        o.SetTag(engine::Camera::kMainCameraTag);
        o.transform().SetPositionAndRotation(position, rotation);
        auto* camera = o.AddComponent<engine::Camera>();
        camera->clearColor = kClear;
        return *camera;
    }
    engine::MeshRenderer& AddMesh(const std::string& name, engine::PrimitiveMesh mesh, engine::Vector3 position,
                                  engine::Color color, engine::Vector3 scale = {1, 1, 1}) {
        engine::SceneObject& o = world.CreateObject(name);
        o.transform().SetPosition(position);
        o.transform().SetLocalScale(scale);
        auto* r = o.AddComponent<engine::MeshRenderer>();
        r->mesh = mesh;
        r->material()->SetColor(color);
        return *r;
    }
    // A root canvas at the screen's own pixels (no scaler).
    engine::SceneObject& AddCanvas() {
        engine::SceneObject& o = world.CreateObject("Canvas");
        o.AddComponent<engine::Canvas>();
        return o;
    }
    engine::SceneObject& AddRect(engine::SceneObject& parent, const std::string& name, engine::Vector2 anchorMin,
                                 engine::Vector2 anchorMax) {
        engine::SceneObject& o = world.CreateObject(name, &parent.transform());
        auto* rt = o.AddComponent<engine::RectTransform>();
        rt->SetAnchors(anchorMin, anchorMax);
        rt->SetSizeDelta({0, 0});
        rt->SetAnchoredPosition({0, 0});
        return o;
    }

    // One frame through the world's render phase, then its pixels read back.
    void Render() {
        world.Step(1.0f / 60.0f);
        ASSERT_TRUE(context->ReadPixels(pixels));
    }
    // x right, y up from the lower-left corner, as screen points are.
    Rgb Pixel(int x, int y) const {
        const std::size_t at = (static_cast<std::size_t>(kSize - 1 - y) * kSize + static_cast<std::size_t>(x)) * 4;
        return {pixels[at], pixels[at + 1], pixels[at + 2]};
    }
    static bool Near(Rgb p, engine::Color c, int tolerance = 3) {
        const auto close = [&](int v, float f) {
            return std::abs(v - static_cast<int>(f * 255.0f + 0.5f)) <= tolerance;
        };
        return close(p.r, c.r) && close(p.g, c.g) && close(p.b, c.b);
    }
    // Pixels of the rows [y0, y1) that differ from the colour.
    int CountDiffering(engine::Color c, int y0 = 0, int y1 = kSize) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < kSize; ++x) n += Near(Pixel(x, y), c, 8) ? 0 : 1;
        return n;
    }

    std::unique_ptr<platform::GlContext> context;
    platform::GlRenderer renderer;  // destroyed before the context, as it must be
    engine::World world;
    std::vector<std::uint8_t> pixels;
};

inline std::ostream& operator<<(std::ostream& os, Rgb p) {
    return os << "(" << p.r << ", " << p.g << ", " << p.b << ")";
}

}  // namespace gl_test
