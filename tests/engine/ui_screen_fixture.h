/*
 * Gives UI tests a ready world whose canvas maps one unit to one pixel, so expected values can be
 * written as screen pixels. SetUp fixes the screen size before it builds the canvas and its
 * scaler. Rects and images then go under that canvas unless a parent is passed, and Step advances
 * the world by sixtieths of a second. A derived fixture that overrides SetUp has to call this one
 * first, because the helpers use the canvas pointer it sets.
 */
#pragma once
// A world with one screen canvas (1080 x 1920 pixels, reference 1080 x 1920) and helpers to
// lay out rects on it; the screen size is put back after each test.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/screen.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"

namespace ui_test {

struct RectSpec {
    engine::Vector2 anchorMin{0.5f, 0.5f};
    engine::Vector2 anchorMax{0.5f, 0.5f};
    engine::Vector2 pivot{0.5f, 0.5f};
    engine::Vector2 anchoredPosition;
    engine::Vector2 sizeDelta{100, 100};
};

inline RectSpec FullScreen() { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}; }

// World rect (pixels) spanned by the corners.
inline engine::Rect WorldRect(const engine::RectTransform& rt) {
    // Corners 0 and 2 are the lower-left and upper-right ones. Two opposite corners describe the
    // rect only while it is not rotated.
    const auto c = rt.GetWorldCorners();
    return engine::Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
}

class ScreenFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        engine::Screen::SetSize(1080, 1920);
        world.CreateScene("UI");
        canvasObject = &world.CreateObject("Canvas");
        canvas = canvasObject->AddComponent<engine::Canvas>();
        scaler = canvasObject->AddComponent<engine::CanvasScaler>();
    }
    void TearDown() override { engine::Screen::SetSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight); }

    engine::SceneObject& AddRect(const std::string& name, const RectSpec& spec, engine::SceneObject* parent = nullptr) {
        engine::SceneObject& o = world.CreateObject(name, &(parent ? parent : canvasObject)->transform());
        auto* rt = o.AddComponent<engine::RectTransform>();
        rt->SetAnchors(spec.anchorMin, spec.anchorMax);
        rt->SetPivot(spec.pivot);
        rt->SetSizeDelta(spec.sizeDelta);
        rt->SetAnchoredPosition(spec.anchoredPosition);
        return o;
    }
    engine::Image& AddImage(const std::string& name, const RectSpec& spec, engine::SceneObject* parent = nullptr) {
        return *AddRect(name, spec, parent).AddComponent<engine::Image>();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(kDt);
    }

    engine::World world;
    // Initialised from the world, so it must stay declared after it.
    engine::EventSystem& events = world.GetSystem<engine::EventSystem>();
    engine::SceneObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::CanvasScaler* scaler = nullptr;
};

}  // namespace ui_test
