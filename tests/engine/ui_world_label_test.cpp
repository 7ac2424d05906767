// World labels: a screen-canvas object kept over a world point as the main camera sees it.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/scene/transform.h"
#include "engine/ui/world_label.h"
#include "engine/ui/world_label_system.h"
#include "tests/engine/ui_screen_fixture.h"

using namespace engine;

namespace {

class WorldLabelTest : public ui_test::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        SceneObject& cam = world.CreateObject("Main Camera");
        cam.SetTag(Camera::kMainCameraTag);
        camera = cam.AddComponent<Camera>();
        man = &world.CreateObject("Man");
        man->transform().SetPosition({2, 0, 10});
        SceneObject& text = AddRect("x3", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {120, 80}});
        label = text.AddComponent<WorldLabel>();
        label->target = &man->transform();
        label->offset = {0, 2, 0};
    }
    Camera* camera = nullptr;
    SceneObject* man = nullptr;
    WorldLabel* label = nullptr;
};

}  // namespace

TEST_F(WorldLabelTest, SitsOverItsPointAndFollowsTheCameraInTheSameFrame) {
    Step();
    const Vector3 expected = camera->WorldToScreenPoint({2, 2, 10});
    const Rect r = ui_test::WorldRect(*label->sceneObject().GetComponent<RectTransform>());
    EXPECT_NEAR(r.center().x, expected.x, 0.01f);
    EXPECT_NEAR(r.center().y, expected.y, 0.01f);

    camera->transform().SetPosition({-1, 0, 0});  // moved in this frame's updates
    Step();
    const Vector3 moved = camera->WorldToScreenPoint({2, 2, 10});
    EXPECT_NEAR(ui_test::WorldRect(*label->sceneObject().GetComponent<RectTransform>()).center().x, moved.x, 0.01f);
}

TEST_F(WorldLabelTest, GoesOffTheScreenBehindTheCameraOrWithoutATarget) {
    man->transform().SetPosition({0, 0, -5});
    Step();
    EXPECT_EQ(label->transform().position().x, WorldLabel::kOffScreen);
    man->transform().SetPosition({0, 0, 5});
    Step();
    EXPECT_NEAR(label->transform().position().x, 540.0f, 0.5f);
    label->maxDistance = 4.0f;  // the point is about 5.4 away
    Step();
    EXPECT_EQ(label->transform().position().x, WorldLabel::kOffScreen);
    label->maxDistance = 0.0f;
    label->target = nullptr;
    Step();
    EXPECT_EQ(label->transform().position().y, WorldLabel::kOffScreen);
}

// A banner the labels keep clear of: while it shows, a label that would overlap it sits just
// below it; hidden or destroyed, it keeps nothing clear.
TEST_F(WorldLabelTest, KeepsClearOfAShownBannerBySittingJustBelowIt) {
    Step();
    const Vector3 point = camera->WorldToScreenPoint({2, 2, 10});
    auto& labelRect = *label->sceneObject().GetComponent<RectTransform>();
    SceneObject& banner = AddRect("Banner", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {point.x, point.y + 30}, {600, 150}});
    auto& bannerRect = *banner.GetComponent<RectTransform>();
    world.GetSystem<WorldLabelSystem>().KeepClearOf(bannerRect);
    world.GetSystem<WorldLabelSystem>().KeepClearOf(bannerRect);  // once is enough
    Step();
    const Rect clear = ui_test::WorldRect(bannerRect);
    Rect r = ui_test::WorldRect(labelRect);
    EXPECT_NEAR(r.yMax(), clear.yMin() - WorldLabelSystem::kClearGap, 0.01f);
    EXPECT_NEAR(r.center().x, point.x, 0.01f);  // only moved down

    banner.SetActive(false);
    Step();
    EXPECT_NEAR(ui_test::WorldRect(labelRect).center().y, point.y, 0.01f);
    banner.SetActive(true);
    world.Destroy(banner);  // gone at the end of the frame
    Step(2);
    EXPECT_NEAR(ui_test::WorldRect(labelRect).center().y, point.y, 0.01f);
}

// A label far out of reach sleeps off the screen; it wakes, placed in that very frame, when the
// camera comes near along z (from either side), its target moves, or it is shown again.
TEST_F(WorldLabelTest, AFarLabelSleepsAndWakesOnTheApproachAMoveOrReactivationPlacedInThatFrame) {
    auto& labels = world.GetSystem<WorldLabelSystem>();
    auto& rect = *label->sceneObject().GetComponent<RectTransform>();
    auto sleepFar = [&] {
        camera->transform().SetPosition({0, 0, 0});
        man->transform().SetPosition({0, 0, 60});
        Step(3);
        ASSERT_EQ(labels.sleeperCount(), 1u);
        EXPECT_EQ(label->transform().position().x, WorldLabel::kOffScreen);
    };
    label->maxDistance = 20.0f;
    sleepFar();
    camera->transform().SetPosition({0, 0, 38});  // 22 along z: still out of reach
    Step();
    EXPECT_EQ(labels.sleeperCount(), 1u);
    camera->transform().SetPosition({0, 0, 45});
    Step();
    EXPECT_EQ(labels.sleeperCount(), 0u);
    EXPECT_NEAR(ui_test::WorldRect(rect).center().x, camera->WorldToScreenPoint({0, 2, 60}).x, 0.01f);

    sleepFar();
    man->transform().SetPosition({0, 0, 10});
    Step();
    EXPECT_NEAR(ui_test::WorldRect(rect).center().x, camera->WorldToScreenPoint({0, 2, 10}).x, 0.01f);

    sleepFar();
    label->sceneObject().SetActive(false);
    EXPECT_EQ(labels.labelCount(), 0u);
    man->transform().SetPosition({0, 0, 10});
    label->sceneObject().SetActive(true);
    Step();
    EXPECT_NEAR(ui_test::WorldRect(rect).center().x, camera->WorldToScreenPoint({0, 2, 10}).x, 0.01f);

    camera->transform().SetPosition({0, 0, 100});  // the point 90 behind
    man->transform().SetPosition({0, 0, 10});
    Step(3);
    ASSERT_EQ(labels.sleeperCount(), 1u);
    camera->transform().SetPosition({0, 0, 9});
    Step();
    EXPECT_NEAR(ui_test::WorldRect(rect).center().x, camera->WorldToScreenPoint({0, 2, 10}).x, 0.01f);

    sleepFar();
    labels.SetSleepAllowed(false);
    Step();
    EXPECT_EQ(labels.sleeperCount(), 0u);
    EXPECT_EQ(labels.labelCount(), 1u);
}
