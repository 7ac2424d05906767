// Routines at the scheduler: when a step after a wait runs (the next frame, whatever phase of a
// frame started the routine; a timed wait on the frame that reaches its time), and the owner's
// list of routines staying right while routines in its middle stop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

// Starts a counting routine from the lifecycle call named by `from`, once.
class RoutineStarter : public Behaviour {
    ENGINE_COMPONENT(RoutineStarter, Behaviour)
public:
    std::string from;
    int steps = 0;
    bool started = false;

    Routine Count() {
        while (true) {
            ++steps;
            co_await NextFrame{};
        }
    }
    Routine CountAfter(float p_seconds) {
        co_await Seconds{p_seconds};
        ++steps;
    }
    void StartFrom(const char* p_phase) {
        if (started || from != p_phase) return;
        started = true;
        StartRoutine(Count());
    }
    void OnStart() override { StartFrom("start"); }
    void OnFixedUpdate() override { StartFrom("fixed"); }
    void OnUpdate() override { StartFrom("update"); }
    void OnLateUpdate() override { StartFrom("late"); }
};
ENGINE_DEFINE_COMPONENT(RoutineStarter, "RoutineStarter")
void RoutineStarter::Reflect(TypeBuilder<RoutineStarter>&) {}

// One routine per tag, each stepping once per frame and counting its steps.
class RoutineOwner : public Behaviour {
    ENGINE_COMPONENT(RoutineOwner, Behaviour)
public:
    int steps[3] = {};
    Routine Count(int p_tag) {
        while (true) {
            ++steps[p_tag];
            co_await NextFrame{};
        }
    }
};
ENGINE_DEFINE_COMPONENT(RoutineOwner, "RoutineOwner")
void RoutineOwner::Reflect(TypeBuilder<RoutineOwner>&) {}

constexpr float kDt = 1.0f / 60.0f;

}  // namespace

// A routine's first step runs inside StartRoutine; its next one in the following frame's pass,
// never in the pass of the frame that started it, from whichever phase it was started.
TEST(Routine, AStepAfterNextFrameRunsInTheFollowingFrameWhateverStartedIt) {
    constexpr float kStep = World::kFixedDeltaTime;  // one fixed step in every frame
    for (const char* phase : {"start", "fixed", "update", "late", "between frames"}) {
        SCOPED_TRACE(phase);
        World world;
        world.CreateScene("S");
        auto* starter = world.CreateObject("O").AddComponent<RoutineStarter>();
        starter->from = phase;
        world.Step(kStep);
        if (starter->from == "between frames") {
            starter->started = true;
            starter->StartRoutine(starter->Count());
        }
        for (int i = 0; i < 3 && !starter->started; ++i) world.Step(kStep);
        ASSERT_TRUE(starter->started);
        EXPECT_EQ(starter->steps, 1) << "the first step, inside the start, and no second one in that frame";
        world.Step(kStep);
        EXPECT_EQ(starter->steps, 2);
        world.Step(kStep);
        EXPECT_EQ(starter->steps, 3);
    }
}

// A timed wait ends in the frame whose game time reaches it (within the clock's slack), not a
// frame later; no wait, however short, ends in the frame it began.
TEST(Routine, ATimedWaitEndsOnTheFrameThatReachesItsTime) {
    const struct {
        float dt;
        float wait;
        int frames;  // steps after the start until the step after the wait has run
    } cases[] = {
        {kDt, 0.0f, 1},   {kDt, kDt, 1},     {kDt, 0.5f, 30},  {0.1f, 0.3f, 3},
        {0.1f, 1.0f, 10}, {0.02f, 0.05f, 3}, {0.25f, 0.2f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("dt " + std::to_string(c.dt) + ", wait " + std::to_string(c.wait));
        World world;
        world.CreateScene("S");
        auto* starter = world.CreateObject("O").AddComponent<RoutineStarter>();
        world.Step(c.dt);
        starter->StartRoutine(starter->CountAfter(c.wait));
        int frames = 0;
        while (starter->steps == 0 && frames < 1000) {
            world.Step(c.dt);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
    }
}

// Three routines of one owner; stopping the first moves the last into its place in the owner's
// list, and stopping that one then must take the right entry out. The middle one keeps running
// and still ends with its owner.
TEST(Routine, StoppingRoutinesInAnyOrderKeepsTheOwnersListRight) {
    const struct {
        int first, second, survivor;
    } orders[] = {{0, 2, 1}, {0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {1, 0, 2}, {2, 1, 0}};
    for (const auto& o : orders) {
        SCOPED_TRACE("stop " + std::to_string(o.first) + " then " + std::to_string(o.second));
        World world;
        world.CreateScene("S");
        SceneObject& object = world.CreateObject("O");
        auto* owner = object.AddComponent<RoutineOwner>();
        RoutineHandle handles[3];
        for (int i = 0; i < 3; ++i) handles[i] = owner->StartRoutine(owner->Count(i));
        owner->StopRoutine(handles[o.first]);
        owner->StopRoutine(handles[o.second]);
        world.Step(kDt);
        EXPECT_EQ(owner->steps[o.first], 1);
        EXPECT_EQ(owner->steps[o.second], 1);
        EXPECT_EQ(owner->steps[o.survivor], 2);
        EXPECT_EQ(world.routines().runningCount(), 1u);

        object.SetActive(false);  // ends the owner's routines: the survivor must be among them
        EXPECT_EQ(world.routines().runningCount(), 0u);
        world.Step(kDt);
        EXPECT_EQ(owner->steps[o.survivor], 2);
    }
}
