// Razors far from the camera: unseen they stand still, asleep their routine leaves the pass, and
// either way they stand exactly where a razor that always swept stands once back in range,
// struck off (deactivated) or switched on again.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "level/razor_obstacle.h"
#include "level/routine_sleepers.h"
#include "sleeper_world.h"

using engine::SceneObject;
using engine::Vector3;

namespace {

constexpr float kDt = 1.0f / 60.0f;
const Vector3 kRazorAt{0, 1.5f, 300};

struct Swept {
    std::vector<Vector3> frames;  // the razor's place after each frame
    std::vector<float> cameraZ;   // the camera's z in that frame
    Vector3 stoppedAt;            // once deactivated after the last frame
    Vector3 restartedAt;          // one frame after it was then activated again
    std::size_t mostAsleep = 0;
};

// One razor in a world of its own; the camera's z goes where p_camera says, frame by frame, with
// uneven steps. p_off: the frame at which the razor is deactivated and activated again a
// second later (-1: never).
Swept Sweep(const std::function<float(int)>& p_camera, bool p_sleep, int p_frames, int p_off = -1) {
    Swept result;
    level_test::SleeperWorld sleeperWorld(p_sleep);
    engine::World& w = sleeperWorld.world;
    const RoutineSleepers& sleepers = sleeperWorld.sleepers;
    SceneObject& camera = sleeperWorld.camera;
    camera.transform().SetPosition({0, 4.5f, p_camera(0)});
    SceneObject& razorObject = w.CreateObject("Razor");
    razorObject.SetActive(false);
    razorObject.transform().SetPosition(kRazorAt);
    auto* razor = razorObject.AddComponent<RazorObstacle>();
    razor->MinPos = {-3, 0, 0};
    razor->MaxPos = {3, 0, 2};
    razor->AnimSpeed = 0.37f;
    w.Step(kDt);
    razorObject.SetActive(true);
    for (int i = 0; i < p_frames; ++i) {
        camera.transform().SetPosition({0, 4.5f, p_camera(i)});
        if (i == p_off) razorObject.SetActive(false);
        if (i == p_off + 60) razorObject.SetActive(true);
        w.Step(i % 3 == 0 ? kDt * 1.5f : kDt);
        result.frames.push_back(razor->transform().position());
        result.cameraZ.push_back(p_camera(i));
        result.mostAsleep = std::max(result.mostAsleep, sleepers.sleeperCount());
    }
    razorObject.SetActive(false);
    result.stoppedAt = razor->transform().position();
    razorObject.SetActive(true);
    w.Step(kDt);
    result.restartedAt = razor->transform().position();
    return result;
}

// Where a razor that always swept stands: in view of a camera on the razor itself.
Swept Seen(int p_frames, int p_off = -1) {
    return Sweep([](int) { return kRazorAt.z; }, true, p_frames, p_off);
}

void ExpectSameWhereSeen(const Swept& p_far, const Swept& p_seen) {
    ASSERT_EQ(p_far.frames.size(), p_seen.frames.size());
    int shown = 0, unseen = 0;
    for (std::size_t i = 0; i < p_seen.frames.size(); ++i) {
        const float distance = std::fabs(p_far.cameraZ[i] - kRazorAt.z);
        if (distance > 120.0f + 2.0f) {  // past its reach (the sweep spans z 300 to 302)
            ++unseen;
            continue;
        }
        if (distance < 119.0f) {
            ++shown;
            ASSERT_EQ(p_far.frames[i], p_seen.frames[i]) << "frame " << i;
        }
    }
    EXPECT_GT(shown, 100);
    EXPECT_GT(unseen, 100);
    EXPECT_EQ(p_far.stoppedAt, p_seen.stoppedAt);
}

const std::vector<std::function<float(int)>>& Cameras() {
    static const std::vector<std::function<float(int)>> cameras{
        // From far behind past the razor and back again.
        [](int i) { return 0.4f * static_cast<float>(i < 1200 ? i : 2400 - i) - 100.0f; },
        // From far ahead, and back.
        [](int i) { return 900.0f - 0.5f * static_cast<float>(i < 1200 ? i : 2400 - i); },
        // Jumping between far ahead, far behind and near every few hundred frames.
        [](int i) {
            const float z[] = {-200.0f, 310.0f, 700.0f, 180.0f, 430.0f, 250.0f};
            return z[(i / 170) % 6];
        },
    };
    return cameras;
}

}  // namespace

TEST(RazorSleepers, AFarRazorSleepsAndWakesOnApproachWhereItWouldHaveSwept) {
    const Swept seen = Seen(2400);
    EXPECT_EQ(seen.mostAsleep, 0u);
    for (std::size_t c = 0; c < Cameras().size(); ++c) {
        SCOPED_TRACE("camera " + std::to_string(c));
        const Swept asleep = Sweep(Cameras()[c], true, 2400);
        EXPECT_EQ(asleep.mostAsleep, 1u);
        ExpectSameWhereSeen(asleep, seen);
        const Swept awake = Sweep(Cameras()[c], false, 2400);
        EXPECT_EQ(awake.mostAsleep, 0u);
        ExpectSameWhereSeen(awake, seen);
        // Unseen, it stands where it was last shown.
        EXPECT_EQ(asleep.frames[5], asleep.frames[0]);
        EXPECT_NE(seen.frames[5], seen.frames[0]);
    }
}

// Deactivated while asleep far away, it is first put where its sweep had it, so that a razor
// activated again fixes its ends from there as one that never slept does.
TEST(RazorSleepers, ARazorDeactivatedAsleepStandsWhereItsSweepHadIt) {
    const auto farThenNear = [](int i) { return i < 1000 ? -200.0f : kRazorAt.z; };
    for (const int off : {400, 999}) {
        SCOPED_TRACE("off at " + std::to_string(off));
        const Swept seen = Seen(1200, off);
        const Swept asleep = Sweep(farThenNear, true, 1200, off);
        EXPECT_EQ(asleep.mostAsleep, 1u);
        // Switched off far away: placed at once, where the one in view stood.
        EXPECT_EQ(asleep.frames[off], seen.frames[off]);
        for (int i = 1000; i < 1200; ++i) ASSERT_EQ(asleep.frames[i], seen.frames[i]) << "frame " << i;
        EXPECT_EQ(asleep.restartedAt, seen.restartedAt);
    }
}

// The record of steps refills every 4096 frames: a razor asleep across the refill wakes as one
// that never slept, and the sleepers' record never outgrows its size.
TEST(RazorSleepers, ARazorAsleepAcrossARefilledRecordWakesInStep) {
    const int frames = static_cast<int>(RoutineSleepers::kRecordedSteps) * 2 + 300;
    const auto farThenNear = [frames](int i) { return i < frames - 200 ? 700.0f : kRazorAt.z + 10.0f; };
    const Swept seen = Seen(frames);
    const Swept asleep = Sweep(farThenNear, true, frames);
    EXPECT_EQ(asleep.mostAsleep, 1u);
    for (int i = frames - 200; i < frames; ++i) ASSERT_EQ(asleep.frames[i], seen.frames[i]) << "frame " << i;
    EXPECT_EQ(asleep.stoppedAt, seen.stoppedAt);
}
