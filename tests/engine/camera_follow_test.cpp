// The camera rig: the live follow camera places the main camera at target + offset, looking at
// its target, right after the frame's late update.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/camera_rig_system.h"
#include "engine/render/follow_camera.h"
#include "engine/render/follow_offset.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

// Steps a small world with a tagged main camera, a player and a virtual camera, and checks where
// the main camera ends up. Each test changes one input, such as the offset, the look-at target,
// the priority or the tag, and steps a frame before reading the result. The rig does its work
// inside World::Step, so a change made between steps shows after the next one. Vectors are
// compared part by part within a small tolerance.
void ExpectVecNear(Vector3 got, Vector3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

// Moves its object in late update, as a runner would; the rig must see the new position.
class LateMover : public Behaviour {
    ENGINE_COMPONENT(LateMover, Behaviour)
public:
    Vector3 step{0, 0, 1};
    void OnLateUpdate() override { transform().Translate(step); }
};
ENGINE_DEFINE_COMPONENT(LateMover, "LateMover")
void LateMover::Reflect(TypeBuilder<LateMover>&) {}

class FollowCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.CreateScene("S");
        SceneObject& camObject = world.CreateObject("Main Camera");
        camObject.SetTag("MainCamera");
        cam = camObject.AddComponent<Camera>();
        player = &world.CreateObject("Player");
        player->transform().SetPosition({2, 0, 10});
        SceneObject& v = world.CreateObject("CM vcam");
        vcam = v.AddComponent<FollowCamera>();
        offset = v.AddComponent<FollowOffset>();
        // With the player at (2, 0, 10) this puts the camera at (2, 4.5, 3), the resting place
        // that later tests expect.
        offset->SetFollowOffset({0, 4.5f, -7});
        // lookAt stays unset here, so the camera aims at the follow target until a test gives it
        // another.
        vcam->follow = &player->transform();
    }
    World world;
    // These point at objects made through the world; the fixture does not delete them.
    Camera* cam = nullptr;
    SceneObject* player = nullptr;
    FollowCamera* vcam = nullptr;
    FollowOffset* offset = nullptr;
};

}  // namespace

TEST_F(FollowCameraTest, PlacesTheMainCameraAtTargetPlusOffsetLookingAtTheTarget) {
    EXPECT_EQ(vcam->GetFollowOffsetComponent(), offset);
    player->AddComponent<LateMover>();
    world.Step(1.0f / 60.0f);
    // One LateMover step adds 1 to z, so 10 becomes 11. A rig that ran before late update would
    // still use 10.
    const Vector3 target(2, 0, 11);  // moved in late update, before the rig ran
    ExpectVecNear(cam->transform().position(), target + Vector3(0, 4.5f, -7));
    ExpectVecNear(cam->transform().forward(), (target - cam->transform().position()).normalized());
    // The target is in the middle of the view, and its depth equals the whole length of the
    // offset, about 8.32, because the camera looks straight at it.
    ExpectVecNear(cam->WorldToViewportPoint(target), {0.5f, 0.5f, Vector3(0, 4.5f, -7).magnitude()});
    // The virtual camera's own object is moved as well, not just the main camera.
    ExpectVecNear(vcam->transform().position(), cam->transform().position());
}

TEST_F(FollowCameraTest, AWrittenOffsetAppliesNextFrameWithoutDamping) {
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(offset->followOffset(), Vector3(0, 4.5f, -7));
    offset->SetFollowOffset({0, 4.6f, -8.6f});
    world.Step(1.0f / 60.0f);
    // (2, 0, 10) + (0, 4.6, -8.6): the whole change arrives in one step.
    ExpectVecNear(cam->transform().position(), Vector3(2, 4.6f, 1.4f));
}

TEST_F(FollowCameraTest, LooksAtTheLookAtTargetWhenOneIsSet) {
    SceneObject& spot = world.CreateObject("Spot");
    spot.transform().SetPosition({-3, 1, 20});
    vcam->lookAt = &spot.transform();
    world.Step(1.0f / 60.0f);
    const Vector3 pos = cam->transform().position();
    // The look-at target changes the aim alone; the place still comes from the player and the
    // offset.
    ExpectVecNear(pos, Vector3(2, 4.5f, 3));
    ExpectVecNear(cam->transform().forward(), (Vector3(-3, 1, 20) - pos).normalized());
}

TEST_F(FollowCameraTest, TheHighestPriorityActiveFollowCameraIsLive) {
    SceneObject& endObject = world.CreateObject("End vcam");
    // Made inactive before it gets its component, so its higher priority does not count yet and
    // vcam stays live.
    endObject.SetActive(false);
    auto* endCam = endObject.AddComponent<FollowCamera>();
    endCam->priority = 20;
    endObject.transform().SetPosition({0, 10, 50});
    // A pitch of 90 degrees turns forward to straight down, which is the (0, -1, 0) checked below.
    endObject.transform().SetRotation(Quaternion::Euler(90, 0, 0));
    CameraRigSystem& rig = world.GetSystem<CameraRigSystem>();
    EXPECT_EQ(rig.live(), vcam);

    endObject.SetActive(true);  // no targets: the camera takes the virtual camera's own placement
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(rig.live(), endCam);
    ExpectVecNear(cam->transform().position(), Vector3(0, 10, 50));
    ExpectVecNear(cam->transform().forward(), Vector3(0, -1, 0));

    endObject.SetActive(false);
    world.Step(1.0f / 60.0f);
    // vcam is live again and its placement is back after one step, with no trace of the other
    // camera's.
    ExpectVecNear(cam->transform().position(), Vector3(2, 4.5f, 3));
}

TEST_F(FollowCameraTest, WithoutAMainCameraNothingMoves) {
    cam->sceneObject().SetTag("Untagged");
    world.Step(1.0f / 60.0f);
    EXPECT_EQ(cam->transform().position(), Vector3());
}
