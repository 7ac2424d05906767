// Enemies walking their paths and being knocked out, the figures' poses, and breakable walls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/math/quaternion.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "level/breakable_wall.h"
#include "level/enemy_control.h"
#include "level/men_animation.h"
#include "level/routine_sleepers.h"
#include "level_fixture.h"
#include "sleeper_world.h"

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;
using level_test::ExpectNear;

namespace {

struct KillListener {
    int kills = 0;
    std::vector<std::pair<Vector3, std::int32_t>> coins;
    KillListener() {
        EnemyControl::OnEnemyKill.Subscribe<&KillListener::OnEnemyKill>(this);
        CoinsManager::OnSpawnCoins.Subscribe<&KillListener::OnSpawnCoins>(this);
    }
    ~KillListener() {
        EnemyControl::OnEnemyKill.Unsubscribe<&KillListener::OnEnemyKill>(this);
        CoinsManager::OnSpawnCoins.Unsubscribe<&KillListener::OnSpawnCoins>(this);
    }
    void OnEnemyKill() { ++kills; }
    void OnSpawnCoins(Vector3 p_at, std::int32_t p_count) { coins.emplace_back(p_at, p_count); }
};

bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class EnemyControlTest : public level_test::LevelTest {
protected:
    EnemyControlTest() {
        figureController = engine::AnimatorController::Builder("Figure")
                               .AddFloat("poseIndex")
                               .AddTrigger("fall")
                               .AddState("Stand", nullptr)
                               .AddState("Fall", nullptr)
                               .AddAnyStateTransition("Fall")
                               .WhenTrigger("fall")
                               .Build("figure controller");
        Frames(1);  // walks start from a running frame clock
    }

    // An enemy as the level has one: collider and control on its object, the figure below it.
    EnemyControl& MakeEnemy(const std::vector<Vector3>& p_points, Vector3 p_at, nlohmann::json p_fields = {},
                            Quaternion p_facing = Quaternion::Identity()) {
        SceneObject& enemy = world.CreateObject("Enemy");
        enemy.SetActive(false);
        enemy.SetTag("Enemy");
        enemy.transform().SetPositionAndRotation(p_at, p_facing);
        enemy.AddComponent<engine::BoxCollider>();
        auto* control = enemy.AddComponent<EnemyControl>();
        SceneObject& figure = world.CreateObject("Figure", &enemy.transform());
        figure.AddComponent<engine::Animator>()->controller = figureController;
        figure.AddComponent<MenAnimation>();
        nlohmann::json points = nlohmann::json::array();
        for (Vector3 p : p_points) points.push_back({{"Position", {p.x, p.y, p.z}}});
        if (p_fields.is_null()) p_fields = nlohmann::json::object();
        p_fields["walkPositions"] = points;
        SetFields(*control, p_fields);
        enemy.SetActive(true);
        return *control;
    }

    static engine::Animator& FigureOf(EnemyControl& p_enemy) {
        return *p_enemy.GetComponentInChildren<engine::Animator>();
    }

    std::shared_ptr<engine::AnimatorController> figureController;
};

}  // namespace

TEST_F(EnemyControlTest, AnEnemyWalksToP1ThenP2ThenBackToItsStartAndRepeats) {
    const Vector3 start{3, 0, 50};
    const std::vector<Vector3> points{{0, 0, 0}, {0, 0, 10}, {10, 0, 10}};
    EnemyControl& enemy = MakeEnemy(points, start);

    // The corners reached, in order, with the frame of arrival. A leg may end up to one frame's
    // travel short of its corner; each lap aims at the offsets from the recorded start again, so
    // that shortfall never builds up.
    const float oneFrame = 5.0f * kDt + 1e-3f;
    std::vector<std::pair<int, int>> reached;  // (point, frame)
    for (int frame = 1; frame <= 1300; ++frame) {
        world.Step(kDt);
        const Vector3 at = enemy.transform().position();
        ASSERT_TRUE(IsFinite(at));
        for (int p = 0; p < 3; ++p) {
            if (Vector3::Distance(at, start + points[static_cast<std::size_t>(p)]) > oneFrame) continue;
            if (reached.empty() ? p != 0 : reached.back().first != p) reached.emplace_back(p, frame);
        }
    }
    std::vector<int> order;
    for (auto [point, frame] : reached) order.push_back(point);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0, 1, 2, 0, 1, 2, 0}));
    // The legs of 10 units at 5 units per second take 2 s (120 frames), the diagonal 2.83 s.
    ASSERT_GE(reached.size(), 3u);
    EXPECT_NEAR(reached[0].second, 120, 1);
    EXPECT_NEAR(reached[1].second, 241, 1);
    EXPECT_NEAR(reached[2].second, 241 + 170, 2);
}

// Past the fog an enemy's walk goes on unseen, and with its whole path far along z it sleeps;
// whenever it is in view it stands exactly where a twin that never slept stands, frame by frame,
// at any frame rate, and so does it switched off. While the camera keeps within the standing
// range that is where a twin in view all along stands; beyond it the walk waits.
TEST_F(EnemyControlTest, AnEnemyOutOfViewWalksOnUnseenAndIsInViewWhereAnAlwaysSeenTwinIs) {
    // Uneven frames, the same for both, as a window's clock gives them.
    std::vector<float> dts;
    std::uint32_t seed = 7;
    for (int i = 0; i < 2400; ++i) {
        seed = seed * 1664525u + 1013904223u;
        dts.push_back(1.0f / 120.0f + static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * (1.0f / 20.0f));
    }
    const Vector3 start{2.0f, 0.0f, 300.0f};
    const std::vector<Vector3> path{{0, 0, 0}, {-4.6f, 0, 0}, {4.6f, 0, 3}, {0, 0, 0}};
    struct Frame {
        Vector3 position;
        Quaternion rotation;
        Vector3 camera;
    };
    struct Walk {
        std::vector<Frame> frames;
        Vector3 stoppedAt;  // where it stands once switched off after the last frame
        Quaternion stoppedFacing;
        std::size_t mostAsleep = 0;
    };
    // One walk in a world of its own; the camera goes where p_camera says, frame by frame.
    auto walk = [&](auto p_camera, bool p_sleep = true) {
        Walk result;
        level_test::SleeperWorld sleeperWorld(p_sleep);
        engine::World& w = sleeperWorld.world;
        const RoutineSleepers& sleepers = sleeperWorld.sleepers;
        SceneObject& camera = sleeperWorld.camera;
        SceneObject& enemy = w.CreateObject("Enemy");
        enemy.SetActive(false);
        enemy.transform().SetPositionAndRotation(start, Quaternion::Euler(0, 30, 0));
        auto* control = enemy.AddComponent<EnemyControl>();
        nlohmann::json points = nlohmann::json::array();
        for (Vector3 p : path) points.push_back({{"Position", {p.x, p.y, p.z}}});
        SetFields(*control, {{"walkPositions", points}, {"m_moveSpeed", 1.5f}, {"m_rotSpeed", 180.0f}});
        w.Step(kDt);
        camera.transform().SetPosition(p_camera(0));
        enemy.SetActive(true);
        for (std::size_t i = 0; i < dts.size(); ++i) {
            camera.transform().SetPosition(p_camera(static_cast<int>(i)));
            w.Step(dts[i]);
            const Vector3 at = enemy.transform().position();
            result.frames.push_back({at, enemy.transform().rotation(), camera.transform().position()});
            result.mostAsleep = std::max(result.mostAsleep, sleepers.sleeperCount());
        }
        control->SetEnabled(false);
        result.stoppedAt = enemy.transform().position();
        result.stoppedFacing = enemy.transform().rotation();
        return result;
    };
    const Walk seen = walk([&](int) { return start + Vector3(0, 4.5f, -7.0f); });
    EXPECT_EQ(seen.mostAsleep, 0u);
    // The cameras: from far away past the enemy and away again; far past it and back; jumping
    // between far ahead, far behind and near every few hundred frames.
    // The second keeps within the standing range (256 units) while out of view.
    const std::vector<std::function<Vector3(int)>> cameras{
        [](int i) { return Vector3(0, 4.5f, 0.4f * static_cast<float>(i < 1200 ? i : 2400 - i) - 100.0f); },
        [](int i) { return Vector3(0, 4.5f, 60.0f + 0.2f * static_cast<float>(i < 1200 ? i : 2400 - i)); },
        [](int i) { return Vector3(0, 4.5f, 900.0f - 0.5f * static_cast<float>(i < 1200 ? i : 2400 - i)); },
        [](int i) {
            const float z[] = {-200.0f, 310.0f, 700.0f, 180.0f, 430.0f, 20.0f};
            return Vector3(1, 4.5f, z[(i / 170) % 6]);
        },
    };
    for (std::size_t c = 0; c < cameras.size(); ++c) {
        SCOPED_TRACE("camera " + std::to_string(c));
        const bool keepsNear = c == 1;
        const Walk culled = walk(cameras[c]);
        const Walk awake = walk(cameras[c], false);
        // In view: within 120 units of the camera (past the fog's end), measured where it really is.
        auto inView = [&](std::size_t i) {
            return Vector3::Distance(culled.frames[i].camera, seen.frames[i].position) < 119.9f;
        };
        int shown = 0, outOfView = 0;
        for (std::size_t i = 0; i < seen.frames.size(); ++i) {
            if (!inView(i)) {
                ++outOfView;
                continue;
            }
            ++shown;
            ASSERT_EQ(culled.frames[i].position, awake.frames[i].position) << "frame " << i;
            ASSERT_EQ(culled.frames[i].rotation, awake.frames[i].rotation) << "frame " << i;
            if (!keepsNear) continue;
            ASSERT_EQ(culled.frames[i].position, seen.frames[i].position) << "frame " << i;
            ASSERT_EQ(culled.frames[i].rotation, seen.frames[i].rotation) << "frame " << i;
        }
        // Both stretches happened: out of view at the start and the end, in view between.
        EXPECT_GT(shown, 300);
        EXPECT_GT(outOfView, 300);
        EXPECT_FALSE(inView(0));
        EXPECT_EQ(culled.mostAsleep, 1u);
        // Unseen, the enemy stands where it was last shown; it has walked on meanwhile.
        EXPECT_EQ(culled.frames[10].position, culled.frames[0].position);
        EXPECT_NE(seen.frames[10].position, seen.frames[0].position);
        // Switched off, the sleeper stands where a twin that never slept stands.
        EXPECT_EQ(awake.mostAsleep, 0u);
        EXPECT_EQ(culled.stoppedAt, awake.stoppedAt);
        EXPECT_EQ(culled.stoppedFacing, awake.stoppedFacing);
        if (keepsNear) {
            EXPECT_EQ(culled.stoppedAt, seen.stoppedAt);
        }
    }
    // Beyond the standing range the walk waits: coming from 500 units away, the camera first
    // sees the enemy within its first two steps of where it began (the first is taken as it
    // starts, the second in the frame the camera came), and a twin never that far has walked on.
    const Walk waited = walk([](int i) { return Vector3(0, 4.5f, i < 600 ? -200.0f : 300.0f - 7.0f); });
    const float twoSteps = 2.0f * 1.5f * (1.0f / 120.0f + 1.0f / 20.0f);
    EXPECT_LT(Vector3::Distance(waited.frames[600].position, start), twoSteps);
    EXPECT_GT(Vector3::Distance(seen.frames[600].position, start), 10.0f * twoSteps);
    // And from there on it walks as a twin that began 600 frames later would.
    EXPECT_NE(waited.frames[700].position, waited.frames[600].position);
}

// Struck or switched off while out of view, an enemy stands where its walk had brought it.
TEST_F(EnemyControlTest, AnEnemyStruckOrDisabledOutOfViewStandsWhereItsWalkHadIt) {
    SceneObject& cameraObject = world.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<engine::Camera>();
    EnemyControl& struck = MakeEnemy({{0, 0, 0}, {0, 0, 10}}, {0, 0, 200});
    EnemyControl& disabled = MakeEnemy({{0, 0, 0}, {0, 0, 10}}, {3, 0, 200});
    // 200 units on: out of view, asleep, but near enough to walk on unseen.
    Frames(60);  // one second of a 2 s leg: 5 units on
    EXPECT_EQ(struck.transform().position().z, 200.0f);
    struck.Break();
    disabled.SetEnabled(false);
    const float oneFrame = 5.0f * kDt + 1e-3f;
    ExpectNear(struck.transform().position(), {0, 0, 205}, oneFrame);
    ExpectNear(disabled.transform().position(), {3, 0, 205}, oneFrame);
    Frames(30);
    ExpectNear(struck.transform().position(), {0, 0, 205}, oneFrame);
}

TEST_F(EnemyControlTest, ALegOfTenUnitsAtSpeedFiveTakesTwoSeconds) {
    EnemyControl& enemy = MakeEnemy({{0, 0, 0}, {0, 0, 10}}, {});
    Frames(60);
    ExpectNear(enemy.transform().position(), {0, 0, 5}, 1e-3f);
    Frames(59);
    EXPECT_LT(enemy.transform().position().z, 9.95f);
    Frames(1);
    ExpectNear(enemy.transform().position(), {0, 0, 10}, 1e-3f);
}

TEST_F(EnemyControlTest, TurningIsCappedAndStopsInsideTheFacingCone) {
    // Facing +z, the second leg runs along +x: a 90 degree turn at 50 degrees per second, taken
    // while it walks on.
    EnemyControl& enemy = MakeEnemy({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}}, {});
    const Quaternion alongX = Quaternion::LookRotation({1, 0, 0});
    Quaternion last = enemy.transform().rotation();
    float largestStep = 0.0f;
    for (int frame = 1; frame <= 241; ++frame) {
        world.Step(kDt);
        const Quaternion now = enemy.transform().rotation();
        largestStep = std::max(largestStep, Quaternion::Angle(last, now));
        last = now;
        if (frame == 120) {
            EXPECT_EQ(Quaternion::Angle(now, Quaternion::Identity()), 0.0f) << "no turn on leg 1";
        }
        if (frame == 181) {
            EXPECT_NEAR(Quaternion::Angle(now, Quaternion::Identity()), 50.0f, 1.0f) << "one second into leg 2";
        }
    }
    EXPECT_LE(largestStep, 50.0f * kDt + 1e-3f);
    // It turns only while it faces 0.99 (about 8.1 degrees) or more away: it ends inside the cone,
    // less than one step within it.
    const float off = Quaternion::Angle(enemy.transform().rotation(), alongX);
    EXPECT_LT(off, 8.11f);
    EXPECT_GT(off, 8.11f - 50.0f * kDt - 1e-3f);
    ExpectNear(enemy.transform().position(), {10, 0, 10}, 1e-3f);
}

TEST_F(EnemyControlTest, AnEnemyFacingWithinTheConeDoesNotTurn) {
    const Quaternion facing = Quaternion::Euler(0, 6, 0);  // dot about 0.9945
    EnemyControl& enemy = MakeEnemy({{0, 0, 0}, {0, 0, 10}}, {}, {}, facing);
    Frames(90);
    EXPECT_EQ(enemy.transform().rotation(), facing);
    EXPECT_GT(enemy.transform().position().z, 7.0f);
}

TEST_F(EnemyControlTest, AZeroLengthLegIsReachedAtOnceAndCostsOneFrame) {
    // Side by side, the second enemy's first leg (to P1 at its start) has no length: it walks the
    // same path exactly one frame behind.
    EnemyControl& plain = MakeEnemy({{0, 0, 0}, {0, 0, 10}}, {0, 0, 0});
    EnemyControl& delayed = MakeEnemy({{0, 0, 0}, {0, 0, 0}, {0, 0, 10}}, {5, 0, 0});
    std::vector<float> plainZ;
    for (int frame = 1; frame <= 230; ++frame) {
        world.Step(kDt);
        plainZ.push_back(plain.transform().position().z);
        const Vector3 at = delayed.transform().position();
        ASSERT_TRUE(IsFinite(at));
        if (frame == 1) {
            EXPECT_EQ(at, Vector3(5, 0, 0));
            EXPECT_EQ(delayed.transform().rotation(), Quaternion::Identity());
        } else {
            EXPECT_NEAR(at.z, plainZ[static_cast<std::size_t>(frame - 2)], 1e-4f) << "frame " << frame;
        }
    }
}

TEST_F(EnemyControlTest, IdenticalPointsOrANonPositiveSpeedLeaveTheEnemyStanding) {
    struct Case {
        const char* what;
        std::vector<Vector3> points;
        float speed;
    };
    const Case cases[] = {
        {"one point at offset zero", {{0, 0, 0}}, 5.0f},
        {"identical points at the start", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 5.0f},
        // Under a millimetre: reached at once, without turning to face the gap.
        {"one point a fraction of a millimetre aside", {{0.0005f, 0, 0}}, 5.0f},
        {"zero speed", {{0, 0, 0}, {0, 0, 10}}, 0.0f},
        {"negative speed", {{0, 0, 0}, {0, 0, 10}}, -5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector3 start{1, 0, 1};
        EnemyControl& enemy = MakeEnemy(c.points, start, {{"m_moveSpeed", c.speed}});
        Frames(30);  // every frame returns: no leg spins within a frame
        ExpectNear(enemy.transform().position(), c.speed > 0.0f ? start + c.points.back() : start, 1e-6f);
        EXPECT_EQ(enemy.transform().rotation(), Quaternion::Identity());
        world.DestroyImmediate(enemy.sceneObject());
    }
}

TEST_F(EnemyControlTest, APathOfIdenticalPointsAwayFromTheStartIsWalkedOnceThenHeld) {
    const Vector3 start{1, 0, 1};
    EnemyControl& enemy = MakeEnemy({{2, 0, 2}, {2, 0, 2}, {2, 0, 2}}, start);
    Frames(60);  // 2.83 units at 5 per second: 34 frames; the 45 degree turn ends in 45
    const Vector3 held = enemy.transform().position();
    ExpectNear(held, start + Vector3(2, 0, 2), 5.0f * kDt + 1e-3f);
    const Quaternion facing = enemy.transform().rotation();
    Frames(30);
    ExpectNear(enemy.transform().position(), held, 1e-5f);
    EXPECT_EQ(enemy.transform().rotation(), facing);
}

TEST_F(EnemyControlTest, AStruckEnemyFallsWhereItStandsOnceWithOneSetOfCoinsAndEffects) {
    KillListener listener;
    EnemyControl& enemy = MakeEnemy({{0, 0, 0}, {0, 0, 10}}, {2, 0, 30});
    auto* collider = enemy.GetComponent<engine::BoxCollider>();
    Frames(60);
    const Vector3 struckAt = enemy.transform().position();
    ASSERT_GT(struckAt.z, 34.0f);  // mid-leg

    enemy.Break();
    EXPECT_TRUE(enemy.isDead());
    EXPECT_EQ(listener.kills, 1);
    ASSERT_EQ(listener.coins.size(), 1u);
    ExpectNear(listener.coins[0].first, struckAt + Vector3(0, 1, 0));
    EXPECT_EQ(listener.coins[0].second, 4);
    ASSERT_EQ(ShownEffects(3).size(), 1u);
    ExpectNear(ShownEffects(3)[0], struckAt + Vector3(0, 1, 0));
    ASSERT_EQ(ShownEffects(5).size(), 1u);
    ExpectNear(ShownEffects(5)[0], struckAt + Vector3(0, 2, -1));
    EXPECT_FALSE(collider->enabled());
    EXPECT_FALSE(collider->isRegistered());

    enemy.Break();  // a second strike finds it dead
    Frames(60);
    EXPECT_EQ(listener.kills, 1);
    EXPECT_EQ(listener.coins.size(), 1u);
    EXPECT_EQ(ShownEffects(3).size() + ShownEffects(5).size(), 2u);
    EXPECT_EQ(enemy.transform().position(), struckAt);
    EXPECT_TRUE(FigureOf(enemy).IsInState("Fall"));
    EXPECT_TRUE(enemy.sceneObject().activeSelf());  // it lies where it fell

    // Active again, the dead enemy's walk ends at its first leg.
    enemy.sceneObject().SetActive(false);
    enemy.sceneObject().SetActive(true);
    Frames(30);
    EXPECT_EQ(enemy.transform().position(), struckAt);
    EXPECT_EQ(listener.kills, 1);
}

TEST_F(EnemyControlTest, ADisabledEnemyStandsAndEnabledAgainWalksAFreshPathFromThere) {
    EnemyControl& enemy = MakeEnemy({{0, 0, 0}, {0, 0, 10}}, {});
    Frames(30);
    enemy.SetEnabled(false);
    const Vector3 stoppedAt = enemy.transform().position();
    Frames(10);
    EXPECT_EQ(enemy.transform().position(), stoppedAt);
    enemy.SetEnabled(true);  // the new start: offsets count from here
    const float oneFrame = 5.0f * kDt + 1e-3f;
    Frames(120);
    ExpectNear(enemy.transform().position(), stoppedAt + Vector3(0, 0, 10), oneFrame);
    Frames(121);
    ExpectNear(enemy.transform().position(), stoppedAt, oneFrame);
}

TEST_F(EnemyControlTest, AFigureSetsItsPoseEachTimeItBecomesActive) {
    struct Case {
        MenAnimation::MenPose pose;
        float index;
    };
    for (const Case c : {Case{MenAnimation::MenPose::EnemyTPose, 0.0f}, Case{MenAnimation::MenPose::EnemyHips, 3.0f},
                         Case{MenAnimation::MenPose::ManPeace, 9.0f}}) {
        SCOPED_TRACE(c.index);
        SceneObject& figure = world.CreateObject("Figure");
        figure.SetActive(false);
        auto* animator = figure.AddComponent<engine::Animator>();
        animator->controller = figureController;
        figure.AddComponent<MenAnimation>()->Pose = c.pose;
        figure.SetActive(true);
        EXPECT_EQ(animator->GetFloat("poseIndex"), c.index);
        animator->SetFloat("poseIndex", 7.5f);
        figure.SetActive(false);
        figure.SetActive(true);
        EXPECT_EQ(animator->GetFloat("poseIndex"), c.index);
    }
    EXPECT_EQ(MenAnimation().Pose, MenAnimation::MenPose::ManStand);
}

TEST_F(EnemyControlTest, AStruckWallPlaysOneBreakSoundAndVanishesAtOnce) {
    SceneObject& wall = world.CreateObject("Wall");
    wall.AddComponent<engine::BoxCollider>();
    auto* breakable = wall.AddComponent<BreakableWall>();
    IBreakable* asBreakable = wall.GetComponent<IBreakable>();
    ASSERT_EQ(asBreakable, breakable);
    audio.Clear();

    asBreakable->Break();
    EXPECT_FALSE(wall.activeSelf());
    std::vector<engine::AudioCall> shots;
    for (const auto& call : audio.calls())
        if (call.kind == "oneshot") shots.push_back(call);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].clip, "Break");
    EXPECT_EQ(shots[0].source, "SFX");
    EXPECT_EQ(shots[0].pitch, 1.0f);
}
