// Canvases: scaling with the screen, drawing order, and canvas groups.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/ui_screen_fixture.h"

using namespace engine;
using ui_test::WorldRect;

namespace {

// Checks how canvases scale with the screen, in which order their graphics draw, and how canvas
// groups combine. The fixture supplies the world, a canvas with its scaler, and helpers that add
// images and rects. DrawOrder() turns what the root canvases collect into a list of object names,
// so an order can be compared as plain strings. The scale factor is tested first as a function of
// size and match on a scaler of its own, then through the world rects of a live canvas. Tests
// change the screen or the hierarchy and read the result back at once, with no frame step between.
class CanvasTest : public ui_test::ScreenFixture {
protected:
    std::vector<std::string> DrawOrder() {
        // The canvases come sorted and each one adds its graphics to the same list, so the names
        // run from the back of the screen to the front across all canvases.
        std::vector<Canvas*> canvases;
        Canvas::CollectRootCanvases(world, canvases);
        std::vector<Graphic*> graphics;
        for (Canvas* c : canvases) c->CollectGraphics(graphics);
        std::vector<std::string> names;
        for (Graphic* g : graphics) names.push_back(g->sceneObject().name());
        return names;
    }
};

}  // namespace

TEST(CanvasScaler, ScaleFactorForAReferenceOf1080By1920) {
    struct Case {
        float width, height, match, expected;
    };
    // Match 0 follows the width ratio and match 1 the height ratio: 2400 / 1920 = 1.25. Between
    // them the blend is geometric, not a plain average: 2160 x 1920 has the ratios 2 and 1, and
    // match 0.5 gives sqrt(2 * 1), about 1.414, rather than 1.5.
    const Case cases[] = {
        {1080, 1920, 0, 1},
        {540, 960, 0, 0.5f},
        {1440, 2560, 0, 4.0f / 3.0f},
        {1080, 2400, 0, 1},
        {1080, 2400, 1, 1.25f},
        {2160, 1920, 0.5f, std::sqrt(2.0f)},
        {1080, 2400, 0.5f, std::sqrt(1.25f)},
        {720, 1280, 2, 2.0f / 3.0f},  // match clamped to 1
        {0, 1920, 0, 1},
        {1080, -5, 1, 1},  // a broken size keeps the layout at scale 1
    };
    CanvasScaler scaler;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " match " + std::to_string(c.match));
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.ScaleFactorFor({c.width, c.height}), c.expected, 1e-5f);
    }
    scaler.referenceResolution = {0, 1920};
    EXPECT_EQ(scaler.ScaleFactorFor({1080, 1920}), 1.0f);
}

TEST_F(CanvasTest, ACanvasSpansTheScreenInReferenceUnits) {
    // 720 / 1080 and 1280 / 1920 are both 2/3, so the scale is the same whatever the match. The
    // canvas measures 720 / (2/3) = 1080 units across.
    Screen::SetSize(720, 1280);
    Image& full = AddImage("Full", ui_test::FullScreen());
    Image& corner = AddImage("Corner", {{1, 0}, {1, 0}, {1, 0}, {0, 0}, {300, 150}});
    EXPECT_NEAR(canvas->scaleFactor(), 2.0f / 3.0f, 1e-6f);
    const Rect canvasRect = canvas->rectTransform()->rect();
    EXPECT_NEAR(canvasRect.width, 1080, 1e-3f);
    EXPECT_NEAR(canvasRect.height, 1920, 1e-3f);
    // World space is the screen in pixels.
    const Rect fullRect = WorldRect(*full.rectTransform());
    EXPECT_NEAR(fullRect.xMax(), 720, 1e-3f);
    EXPECT_NEAR(fullRect.yMax(), 1280, 1e-3f);
    const Rect cornerRect = WorldRect(*corner.rectTransform());
    // At scale 2/3 the 300 x 150 units become 200 x 100 pixels, laid out from the bottom right
    // corner of the screen.
    EXPECT_NEAR(cornerRect.xMin(), 720 - 200, 1e-3f);
    EXPECT_NEAR(cornerRect.yMax(), 100, 1e-3f);

    // A new screen size is picked up on the next read.
    Screen::SetSize(1080, 1920);
    EXPECT_NEAR(WorldRect(*corner.rectTransform()).xMin(), 1080 - 300, 1e-3f);
    // Without the scaler the image stays 300 pixels wide on the 540 screen, so its left edge is at
    // 240. At the scale 0.5 of this size it would be at 390.
    scaler->SetEnabled(false);
    Screen::SetSize(540, 960);
    EXPECT_NEAR(WorldRect(*full.rectTransform()).xMax(), 540, 1e-3f);
    EXPECT_NEAR(corner.rectTransform()->GetWorldCorners()[0].x, 540 - 300, 1e-3f);  // pixels = units
}

// Another shape than 9:16 is the play extended: the canvas keeps the play's scale and grows in
// units, corner anchors go to the screen's corners, inside the safe area when there is one.
TEST_F(CanvasTest, OnATallOrWideScreenTheCanvasGrowsAndCornersKeepToTheSafeArea) {
    Image& topRight = AddImage("Meter", {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {640, 150}});
    // Anchored to the centre and moved up by 470 units, which are pixels here because the scale is
    // 1.
    Image& centre = AddImage("Title", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 470}, {960, 420}});
    struct Case {
        int width, height;
        float left, top, right, bottom;
    };
    // In each case one side matches the reference and the other is longer: 2337 / 1920 is about
    // 1.22 and 3413 / 1080 about 3.16. The scale must stay at the ratio that is 1.
    for (const Case c :
         {Case{1080, 2337, 0, 0, 0, 0}, Case{3413, 1920, 0, 0, 0, 0}, Case{1080, 2337, 0, 141, 0, 102}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", top inset " +
                     std::to_string(static_cast<int>(c.top)));
        Screen::SetSize(c.width, c.height);
        Screen::SetSafeInsets(c.left, c.top, c.right, c.bottom);
        EXPECT_NEAR(canvas->scaleFactor(), 1.0f, 1e-6f);  // the play's 1080 x 1920 at 1:1
        const Rect meter = WorldRect(*topRight.rectTransform());
        EXPECT_NEAR(meter.xMax(), c.width - c.right, 1e-3f);
        EXPECT_NEAR(meter.yMax(), c.height - c.top, 1e-3f);
        const Rect title = WorldRect(*centre.rectTransform());
        EXPECT_NEAR(title.center().x, c.width * 0.5f, 1e-3f);
        // The centre is that of the safe area, not of the screen. With insets 141 and 102 it lies
        // at (102 + 2337 - 141) / 2 = 1149, so the title is at 1619.
        EXPECT_NEAR(title.center().y, (c.bottom + c.height - c.top) * 0.5f + 470, 1e-3f);
    }
    // The insets are set on Screen and not on the test's world, so they are cleared again here.
    Screen::SetSafeInsets(0, 0, 0, 0);
}

TEST_F(CanvasTest, GraphicsDrawDepthFirstInHierarchyOrderAndCanvasesBySortingOrder) {
    SceneObject& panel = AddImage("Panel", ui_test::FullScreen()).sceneObject();
    AddImage("PanelIcon", {}, &panel);
    SceneObject& label = world.CreateObject("PanelLabel", &panel.transform());
    label.AddComponent<Text>()->text = "hello";
    AddImage("Top", {});
    // An inactive object and a disabled component each keep an image out of the list.
    AddImage("Hidden", {}).sceneObject().SetActive(false);
    AddImage("Disabled", {}).SetEnabled(false);
    AddImage("Invisible", {}).color.a = 0;  // transparent still draws

    // Created last, so only the sorting order of -1 can put its image first.
    SceneObject& under = world.CreateObject("Under");
    under.AddComponent<Canvas>()->sortingOrder = -1;
    AddImage("Backdrop", ui_test::FullScreen(), &under);

    EXPECT_EQ(DrawOrder(),
              (std::vector<std::string>{"Backdrop", "Panel", "PanelIcon", "PanelLabel", "Top", "Invisible"}));
    // Moving a sibling moves its whole subtree in the order.
    panel.transform().SetAsLastSibling();
    // Backdrop stays in front of the list because siblings are ordered only within their own
    // canvas.
    EXPECT_EQ(DrawOrder(),
              (std::vector<std::string>{"Backdrop", "Top", "Invisible", "Panel", "PanelIcon", "PanelLabel"}));
}

TEST_F(CanvasTest, CanvasesOfEqualOrderDrawInHierarchyOrderNotInTheOrderTheyWoke) {
    AddImage("Main", {});
    SceneObject& later = world.CreateObject("Later");
    later.AddComponent<Canvas>();
    AddImage("LaterImage", {}, &later);
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"Main", "LaterImage"}));
    // Only the place among the siblings changes here; neither canvas is created or enabled anew.
    later.transform().SetAsFirstSibling();
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"LaterImage", "Main"}));
    // Switched off and on again, it keeps its place in the hierarchy's order.
    later.SetActive(false);
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"Main"}));
    later.SetActive(true);
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"LaterImage", "Main"}));
    // A canvas below another one's rects belongs to it.
    AddImage("Nested", {}).sceneObject().AddComponent<Canvas>();
    // The name comes out once, so the nested canvas is not collected a second time as a root.
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"LaterImage", "Main", "Nested"}));
}

TEST_F(CanvasTest, CanvasGroupsCombineDownTheHierarchy) {
    SceneObject& screen = AddRect("Screen", ui_test::FullScreen());
    auto* outer = screen.AddComponent<CanvasGroup>();
    outer->alpha = 0.5f;
    SceneObject& inner = AddRect("Inner", ui_test::FullScreen(), &screen);
    auto* innerGroup = inner.AddComponent<CanvasGroup>();
    innerGroup->alpha = 0.5f;
    Image& image = AddImage("Image", {}, &inner);
    image.color = Color(1, 0, 0, 0.8f);

    // The groups multiply, 0.5 * 0.5 = 0.25, and the image's own alpha of 0.8 brings the drawn
    // alpha to 0.2. The red channel is not scaled by it.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(image.transform()), 0.25f);
    EXPECT_FLOAT_EQ(image.drawColor().a, 0.2f);
    EXPECT_FLOAT_EQ(image.drawColor().r, 1.0f);
    EXPECT_TRUE(CanvasGroup::EffectiveInteractable(image.transform()));
    EXPECT_TRUE(CanvasGroup::EffectiveBlocksRaycasts(image.transform()));

    // Each flag is switched off in a different group: one false on the way up is enough.
    outer->interactable = false;
    innerGroup->blocksRaycasts = false;
    EXPECT_FALSE(CanvasGroup::EffectiveInteractable(image.transform()));
    EXPECT_FALSE(CanvasGroup::EffectiveBlocksRaycasts(image.transform()));
    EXPECT_TRUE(CanvasGroup::EffectiveBlocksRaycasts(screen.transform()));  // groups act downward only

    // A disabled group counts for nothing.
    outer->SetEnabled(false);
    // Only the inner group's 0.5 is left, and its interactable flag was never cleared.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(image.transform()), 0.5f);
    EXPECT_TRUE(CanvasGroup::EffectiveInteractable(image.transform()));
}
