// The animator through the frame loop: parameters, transitions, Play, clip events (order, loops,
// boundaries, callbacks that reshape the world), curves and the warnings for unknown names.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/animator_cue.h"
#include "engine/animation/animator_system.h"
#include "engine/render/camera.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/world.h"
#include "engine/services/log.h"

using namespace engine;

namespace {

// Global because clip events reach a probe by method name and leave no way to pass it a test's own
// state. SetUp clears both, so tests do not see each other's calls.
std::vector<std::string> g_calls;
std::function<void(const std::string&)> g_reaction;

// Records the events that reach it; "React" also runs the test's reaction.
class AnimProbe : public Behaviour {
    ENGINE_COMPONENT(AnimProbe, Behaviour)
public:
    void Mark(std::string label) { g_calls.push_back(label); }
    // The label is recorded before the reaction runs, since a reaction may destroy this very
    // probe. Nothing after the reaction touches the object.
    void React(std::string label) {
        g_calls.push_back(label);
        if (g_reaction) g_reaction(label);
    }
};
ENGINE_DEFINE_COMPONENT(AnimProbe, "tests.AnimProbe")
void AnimProbe::Reflect(TypeBuilder<AnimProbe>& type) {
    // Clip events find methods by these strings. A name not added here has no receiver on a probe,
    // which the missing-receiver test uses.
    type.methods.add("Mark", &AnimProbe::Mark);
    type.methods.add("React", &AnimProbe::React);
}

// Turns each mark into an event that calls "Mark" with the label as its argument. Tests that need
// "React" add that event to the clip themselves.
std::shared_ptr<AnimationClip> Clip(const char* name, float length, bool loop,
                                    std::vector<std::pair<float, const char*>> marks = {}) {
    auto clip = std::make_shared<AnimationClip>(name, length, loop);
    for (auto [time, label] : marks) clip->AddEvent(time, "Mark", label);
    return clip;
}

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        g_reaction = nullptr;
        world.CreateScene("S");
    }
    // Reactions capture test locals by reference, so the function is dropped before the world is
    // torn down and could still run anything.
    void TearDown() override { g_reaction = nullptr; }

    // The probe sits on the same object as the animator, where clip events look for receivers. The
    // controller may be null, which one test uses for an animator without any states.
    Animator& Make(std::shared_ptr<AnimatorController> controller, const char* name = "Hero") {
        SceneObject& o = world.CreateObject(name);
        o.AddComponent<AnimProbe>();
        auto* a = o.AddComponent<Animator>();
        a->controller = std::move(controller);
        return *a;
    }
    void Run(int frames, float dt) {
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }

    World world;
};

}  // namespace

TEST_F(AnimatorTest, ParametersOfEachKindStartAtTheirDefaultsAndReadBack) {
    Animator& a = Make(AnimatorController::Builder("C")
                           .AddBool("moving", true)
                           .AddFloat("poseIndex", 2.5f)
                           .AddInt("lives", 3)
                           .AddTrigger("whip")
                           .AddState("Idle_Anim", nullptr)
                           .Build());
    EXPECT_TRUE(a.GetBool("moving"));
    EXPECT_FLOAT_EQ(a.GetFloat("poseIndex"), 2.5f);
    EXPECT_EQ(a.GetInteger("lives"), 3);
    // Triggers are read through GetBool and start unset.
    EXPECT_FALSE(a.GetBool("whip"));

    a.SetBool("moving", false);
    a.SetFloat("poseIndex", 7.0f);
    a.SetInteger("lives", -1);
    a.SetTrigger("whip");
    EXPECT_FALSE(a.GetBool("moving"));
    EXPECT_FLOAT_EQ(a.GetFloat("poseIndex"), 7.0f);
    EXPECT_EQ(a.GetInteger("lives"), -1);
    EXPECT_TRUE(a.GetBool("whip"));
    // No transition uses it: a trigger stays set until something consumes or resets it.
    Run(3, 0.25f);
    EXPECT_TRUE(a.GetBool("whip"));
    a.ResetTrigger("whip");
    EXPECT_FALSE(a.GetBool("whip"));

    EXPECT_TRUE(a.parameterExists("lives"));
    // Parameter names are case-sensitive.
    EXPECT_FALSE(a.parameterExists("Lives"));
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionThatUsesIt) {
    // Both directions test the same trigger: an unconsumed trigger would bounce straight back.
    Animator& a = Make(AnimatorController::Builder("C")
                           .AddTrigger("whip")
                           .AddState("Idle_Anim", Clip("Idle", 1, true))
                           .AddState("Whip", Clip("Whip", 1, false))
                           .AddTransition("Idle_Anim", "Whip")
                           .WhenTrigger("whip")
                           .AddTransition("Whip", "Idle_Anim")
                           .WhenTrigger("whip")
                           .Build());
    a.SetTrigger("whip");
    world.Step(0.25f);
    EXPECT_EQ(a.currentStateName(), "Whip");
    EXPECT_FALSE(a.GetBool("whip"));
    // With the trigger consumed on entry, two more updates leave the state alone. Had it stayed
    // set, "Whip" would go back to "Idle_Anim" through the second transition.
    Run(2, 0.25f);
    EXPECT_EQ(a.currentStateName(), "Whip");
    a.SetTrigger("whip");
    world.Step(0.25f);
    EXPECT_EQ(a.currentStateName(), "Idle_Anim");
}

TEST_F(AnimatorTest, StateTransitionFollowsItsBoolAsSoonAsItHolds) {
    Animator& a = Make(AnimatorController::Builder("C")
                           .AddBool("moving")
                           .AddState("Idle_Anim", Clip("Idle", 1, true))
                           .AddState("Run", Clip("Run", 1, true, {{0.0f, "run.start"}}))
                           .AddTransition("Idle_Anim", "Run")
                           .When("moving", true)
                           .AddTransition("Run", "Idle_Anim")
                           .When("moving", false)
                           .Build());
    // The bool was added without a default and starts false, so the first update finds no
    // transition to take.
    world.Step(0.25f);
    EXPECT_TRUE(a.IsInState("Idle_Anim"));
    a.SetBool("moving", true);
    world.Step(0.25f);
    EXPECT_TRUE(a.IsInState("Run"));
    // Entered at the start of the update, then played the frame.
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.25f);
    // An event at time 0 belongs to the entry and fires in the same update as the transition.
    EXPECT_EQ(g_calls, std::vector<std::string>{"run.start"});
    a.SetBool("moving", false);
    world.Step(0.25f);
    EXPECT_TRUE(a.IsInState("Idle_Anim"));
}

TEST_F(AnimatorTest, AnyStateTransitionsComeFirstAndDoNotRestartTheirOwnState) {
    Animator& a = Make(AnimatorController::Builder("C")
                           .AddBool("moving")
                           .AddBool("falling")
                           .AddState("Idle_Anim", Clip("Idle", 1, true))
                           .AddState("Run", Clip("Run", 1, true))
                           .AddState("Fall", Clip("Fall", 1, false, {{0.0f, "fall.start"}}))
                           .AddTransition("Idle_Anim", "Run")
                           .When("moving", true)
                           .AddAnyStateTransition("Fall")
                           .When("falling", true)
                           .Build());
    // Both bools are set before the first update, so the transitions to "Run" and to "Fall" are
    // open at once and the any-state one has to win.
    a.SetBool("moving", true);
    a.SetBool("falling", true);
    Run(4, 0.25f);
    EXPECT_EQ(a.currentStateName(), "Fall");
    // The held bool would restart "Fall" every frame if it could transition to itself.
    EXPECT_EQ(g_calls, std::vector<std::string>{"fall.start"});
    // Four steps of 0.25 s add up to the whole 1 s clip, which a restart on the way would have cut
    // short.
    EXPECT_FLOAT_EQ(a.normalizedTime(), 1.0f);
}

TEST_F(AnimatorTest, ConditionsCompareTheirParameterAsDeclared) {
    struct Case {
        const char* label;
        std::function<void(AnimatorController::Builder&)> condition;
        std::function<void(Animator&)> set;
        bool fires;
    };
    // The equal cases pin greater as a strict comparison. In the last case n matches, but flag
    // keeps its default of true, so one met condition out of two is not enough.
    const std::vector<Case> cases = {
        {"int equals, equal", [](auto& b) { b.WhenEquals("n", 2); }, [](Animator& a) { a.SetInteger("n", 2); }, true},
        {"int equals, other", [](auto& b) { b.WhenEquals("n", 2); }, [](Animator& a) { a.SetInteger("n", 3); }, false},
        {"int not equal", [](auto& b) { b.WhenNotEqual("n", 2); }, [](Animator& a) { a.SetInteger("n", 3); }, true},
        {"int greater, above", [](auto& b) { b.WhenGreater("n", 2); }, [](Animator& a) { a.SetInteger("n", 3); }, true},
        {"int greater, equal", [](auto& b) { b.WhenGreater("n", 2); }, [](Animator& a) { a.SetInteger("n", 2); },
         false},
        {"int less, below", [](auto& b) { b.WhenLess("n", 2); }, [](Animator& a) { a.SetInteger("n", 1); }, true},
        {"float greater, above", [](auto& b) { b.WhenGreater("f", 0.5); }, [](Animator& a) { a.SetFloat("f", 0.6f); },
         true},
        {"float greater, equal", [](auto& b) { b.WhenGreater("f", 0.5); }, [](Animator& a) { a.SetFloat("f", 0.5f); },
         false},
        {"float less, below", [](auto& b) { b.WhenLess("f", 0.5); }, [](Animator& a) { a.SetFloat("f", 0.4f); }, true},
        {"float less, above", [](auto& b) { b.WhenLess("f", 0.5); }, [](Animator& a) { a.SetFloat("f", 0.6f); }, false},
        {"bool false", [](auto& b) { b.When("flag", false); }, [](Animator& a) { a.SetBool("flag", false); }, true},
        {"two conditions, one fails", [](auto& b) { b.WhenEquals("n", 1).When("flag", false); },
         [](Animator& a) { a.SetInteger("n", 1); }, false},
    };
    for (const Case& c : cases) {
        AnimatorController::Builder b("C");
        // Defaults chosen so that no condition holds before the case sets its value.
        b.AddInt("n", 100).AddFloat("f", 100.0f).AddBool("flag", true);
        b.AddState("A", nullptr).AddState("B", nullptr).AddTransition("A", "B");
        // The builder still has the transition from A to B as its latest one, so the conditions
        // added here attach to it.
        c.condition(b);
        Animator& a = Make(b.Build(), c.label);
        // Set before the first step, so the first update already judges the case's own value.
        c.set(a);
        world.Step(0.25f);
        EXPECT_EQ(a.IsInState("B"), c.fires) << c.label;
    }
}

TEST_F(AnimatorTest, ExitTimeTransitionTakesEffectWithinTheFrame) {
    Animator& a = Make(AnimatorController::Builder("C")
                           .AddState("Whip", Clip("Whip", 1, false, {{0.5f, "hit"}, {0.9f, "late"}}))
                           .AddState("Idle_Anim", Clip("Idle", 2, true))
                           .AddTransition("Whip", "Idle_Anim")
                           .ExitTime(0.75f)
                           .Build());
    // The step ends exactly on the event's time of 0.5 s, and the event fires in this step, not
    // the next.
    world.Step(0.5f);
    EXPECT_EQ(g_calls, std::vector<std::string>{"hit"});
    // The step from 0.5 to 1.0 s is split at the exit point: 0.25 s finish in "Whip" and 0.25 s
    // play in "Idle_Anim".
    world.Step(0.5f);  // crosses the exit point at 0.75: the event at 0.9 is never reached
    EXPECT_EQ(a.currentStateName(), "Idle_Anim");
    EXPECT_EQ(g_calls, std::vector<std::string>{"hit"});
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.125f);  // the remaining 0.25 s of a 2 s clip
}

TEST_F(AnimatorTest, AStandingPoseKeepsItsClockAndWakesForAParameterOrANewEvent) {
    // A looping pose with nothing to fire rests between updates; what it rests on must wake it.
    auto pose = Clip("Pose", 2, true);
    Animator& a = Make(AnimatorController::Builder("C")
                           .AddTrigger("fall")
                           .AddFloat("lean")
                           .AddState("Pose", pose)
                           .AddState("Fall", Clip("Fall", 1, false))
                           .AddAnyStateTransition("Fall")
                           .WhenTrigger("fall")
                           .Build());
    Run(10, 0.25f);
    EXPECT_EQ(a.currentStateName(), "Pose");
    EXPECT_FLOAT_EQ(a.normalizedTime(), 1.25f);  // 2.5 s of a 2 s clip
    // The clip is changed while the animator rests on it. The clock is at 2.5 s, so this loop's 1
    // s point comes at 3 s, and the two steps below end exactly there. The same point of the first
    // loop has passed and is not made up.
    pose->AddEvent(1.0f, "Mark", "late");        // the next loop's 1 s point: 3 s
    Run(2, 0.25f);
    EXPECT_EQ(g_calls, std::vector<std::string>{"late"});
    // A parameter change may wake the animator, but with no transition reading it the state must
    // stay the same.
    a.SetFloat("lean", 1.0f);  // no transition reads it: still standing
    world.Step(0.25f);
    // The trigger has to be seen in the very next update even though the pose was resting.
    a.SetTrigger("fall");
    world.Step(0.25f);
    EXPECT_EQ(a.currentStateName(), "Fall");
}

TEST_F(AnimatorTest, ExitTimeIsAFractionOfAClipThatIsNotOneSecondLong) {
    // 0.75 of a 2 s clip is 1.5 s, and 0.25 of a looping 4 s clip comes at 1, 5, 9 ... s; read
    // as seconds either would be reached early.
    Animator& once = Make(AnimatorController::Builder("C")
                              .AddState("Whip", Clip("Whip", 2, false))
                              .AddState("Idle_Anim", Clip("Idle", 1, true))
                              .AddTransition("Whip", "Idle_Anim")
                              .ExitTime(0.75f)
                              .Build(),
                          "Once");
    Animator& loop = Make(AnimatorController::Builder("L")
                              .AddBool("moving", true)
                              .AddState("Run", Clip("Run", 4, true))
                              .AddState("Stop", nullptr)
                              .AddTransition("Run", "Stop")
                              .When("moving", false)
                              .ExitTime(0.25f)
                              .Build(),
                          "Loop");
    // The loop's first exit point (0.25 of 4 s is 1 s) passes while moving is still true, so the
    // transition is not taken there, and clearing the bool afterwards does not bring that point
    // back.
    Run(5, 0.25f);  // t = 1.25: past the loop's first point while still moving
    loop.SetBool("moving", false);
    EXPECT_EQ(once.currentStateName(), "Whip");
    // 1.25 s of a 2 s clip. The clip's 0.75 s mark has already gone by, so an exit time read in
    // seconds would have left "Whip" by now.
    EXPECT_FLOAT_EQ(once.normalizedTime(), 0.625f);
    world.Step(0.5f);  // t = 1.75: crosses 1.5
    EXPECT_EQ(once.currentStateName(), "Idle_Anim");
    // The step runs from 1.25 to 1.75 s; leaving at 1.5 s gives the 1 s idle clip the remaining
    // 0.25 s.
    EXPECT_FLOAT_EQ(once.normalizedTime(), 0.25f);
    Run(12, 0.25f);  // t = 4.75
    EXPECT_EQ(loop.currentStateName(), "Run");
    world.Step(0.25f);  // t = 5: the next loop's point
    EXPECT_EQ(loop.currentStateName(), "Stop");
}

TEST_F(AnimatorTest, LoopingExitTimeBelowOneIsReachedOnEveryLoopOnly) {
    Animator& a = Make(AnimatorController::Builder("C")
                           .AddBool("moving", true)
                           .AddState("Run", Clip("Run", 1, true))
                           .AddState("Stop", nullptr)
                           .AddTransition("Run", "Stop")
                           .When("moving", false)
                           .ExitTime(0.5f)
                           .Build());
    // The exit point at 0.5 s is crossed while the bool still blocks the transition. When the bool
    // changes at 0.75 s the animator has to wait for the point at 1.5 s instead of leaving at
    // once.
    Run(3, 0.25f);  // t = 0.75, past this loop's point
    a.SetBool("moving", false);
    Run(2, 0.25f);  // t = 1.25
    EXPECT_EQ(a.currentStateName(), "Run");
    world.Step(0.25f);  // t = 1.5: the next loop's point
    EXPECT_EQ(a.currentStateName(), "Stop");
}

TEST_F(AnimatorTest, PlaySwitchesAtOnceAndTheOldStatesLaterEventsNeverFire) {
    Animator& a = Make(AnimatorController::Builder("C")
                           .AddState("A", Clip("A", 1, false, {{0.0f, "a.start"}, {0.5f, "a.mid"}}))
                           .AddState("B", Clip("B", 1, false, {{0.0f, "b.start"}}))
                           .Build());
    world.Step(0.25f);
    // Called between updates, at 0.25 s of "A". The event "a.mid" at 0.5 s is still ahead and must
    // be dropped with the state.
    a.Play("B");
    EXPECT_EQ(a.currentStateName(), "B");
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.0f);
    EXPECT_EQ(g_calls, std::vector<std::string>{"a.start"});  // entry events wait for the update
    // The entry event fires in the first of these steps and is not repeated by the other three.
    Run(4, 0.25f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.start", "b.start"}));
    // Naming the current state is not a no-op: the clock goes back to zero, so the event at 0
    // fires again and brings the total to three.
    a.Play("B");  // playing the current state again restarts it
    world.Step(0.25f);
    EXPECT_EQ(g_calls.back(), "b.start");
    EXPECT_EQ(g_calls.size(), 3u);
}

TEST_F(AnimatorTest, EventsFireOnceEachInTimeOrderOnEveryLoopWhateverTheFrameLength) {
    for (float dt : {0.25f, 0.5f, 1.0f, 2.0f}) {
        g_calls.clear();
        auto clip = std::make_shared<AnimationClip>("Loop", 1.0f, true);
        // The clip has to order its events by time itself; played in the order added, "end" would
        // come first.
        clip->AddEvent(1.0f, "Mark", "end");  // added out of order on purpose
        clip->AddEvent(0.0f, "Mark", "start");
        clip->AddEvent(0.5f, "Mark", "mid");
        Animator& a = Make(AnimatorController::Builder("C").AddState("Loop", clip).Build());
        // Gives 8, 4, 2 and 1 frames, so each round covers 2 s. In the last round one step spans
        // two whole loops.
        const int frames = static_cast<int>(2.0f / dt);
        Run(frames, dt);
        // Exactly at t = 2: the first loop's end and the next loop's start.
        EXPECT_EQ(g_calls, (std::vector<std::string>{"start", "mid", "end", "start", "mid", "end", "start"}))
            << "dt " << dt;
        // Animators from earlier rounds stay in the same world; left active, this one would add
        // its labels to the next round's list.
        a.sceneObject().SetActive(false);
    }
}

TEST_F(AnimatorTest, EventsOfAClipThatDoesNotLoopFireOnceUpToItsEnd) {
    Animator& a = Make(AnimatorController::Builder("C")
                           .AddState("Once", Clip("Once", 1, false, {{0.25f, "q"}, {1.0f, "end"}}))
                           .Build());
    // Plays 2 s of a 1 s clip. Without looping, the events at 0.25 and 1.0 s are not met a second
    // time.
    Run(8, 0.25f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"q", "end"}));
    EXPECT_FLOAT_EQ(a.normalizedTime(), 2.0f);  // time goes on; the pose holds
}

TEST_F(AnimatorTest, DisabledOrInactiveAnimatorHoldsItsPlace) {
    Animator& a = Make(AnimatorController::Builder("C").AddState("A", Clip("A", 1, false, {{0.5f, "mid"}})).Build());
    world.Step(0.25f);
    a.SetEnabled(false);
    Run(3, 0.25f);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.25f);
    // Enabling and then deactivating without a step between checks both ways of pausing one after
    // the other, with no time played in between.
    a.SetEnabled(true);
    a.sceneObject().SetActive(false);
    Run(3, 0.25f);
    a.sceneObject().SetActive(true);
    world.Step(0.25f);
    // 0.25 s before the pauses plus one step after them; the six steps in between add nothing.
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.5f);
    EXPECT_EQ(g_calls, std::vector<std::string>{"mid"});
}

TEST_F(AnimatorTest, EventCallbackThatDeactivatesTheObjectEndsTheUpdateSafely) {
    auto clip = Clip("A", 1, false, {{0.5f, "after"}});
    clip->AddEvent(0.25f, "React", "hide");
    Animator& a = Make(AnimatorController::Builder("C").AddState("A", clip).Build());
    g_reaction = [&](const std::string&) { a.sceneObject().SetActive(false); };
    // One long step covers both events. The object is hidden by the first at 0.25 s, so the one at
    // 0.5 s must wait.
    world.Step(1.0f);
    EXPECT_EQ(g_calls, std::vector<std::string>{"hide"});
    g_reaction = nullptr;
    a.sceneObject().SetActive(true);
    // The clock stopped at 0.25 s, not at the end of the long step, so this 0.25 s step reaches
    // the event at 0.5 s. The event that hid the object does not fire again.
    world.Step(0.25f);  // goes on from the event that stopped it
    EXPECT_EQ(g_calls, (std::vector<std::string>{"hide", "after"}));
}

TEST_F(AnimatorTest, EventCallbackThatDestroysTheObjectLeavesOtherAnimatorsRunning) {
    auto clip = Clip("A", 1, false, {{0.5f, "after"}});
    clip->AddEvent(0.25f, "React", "kill");
    auto controller = AnimatorController::Builder("C").AddState("A", clip).Build();
    Animator& doomed = Make(controller, "Doomed");
    Animator& other =
        Make(AnimatorController::Builder("D").AddState("B", Clip("B", 1, false, {{0.5f, "other"}})).Build(), "Other");
    // A Ref turns empty when its object is destroyed, so it can be tested after the step. The
    // plain reference doomed must not be used from then on.
    Ref<SceneObject> doomedObject(&doomed.sceneObject());
    g_reaction = [&](const std::string&) { world.DestroyImmediate(*doomedObject); };
    world.Step(1.0f);
    EXPECT_FALSE(doomedObject);
    // The expected order puts "kill" first, so the object is removed in the middle of the update
    // while the other animator still waits for its turn.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"kill", "other"}));
    // The destroyed animator has also left the system's own list, which later updates walk.
    EXPECT_EQ(world.GetSystem<AnimatorSystem>().animatorCount(), 1u);
    EXPECT_TRUE(other.IsInState("B"));
}

TEST_F(AnimatorTest, EventCallbackThatCallsPlaySkipsTheRestOfTheOldState) {
    auto a1 = Clip("A", 1, false, {{0.5f, "a.late"}});
    a1->AddEvent(0.25f, "React", "switch");
    // Shares its time with the switching event but follows it. By then "A" is no longer the
    // current state, so it is skipped as well.
    a1->AddEvent(0.25f, "Mark", "a.same-time");
    Animator& a = Make(AnimatorController::Builder("C")
                           .AddState("A", a1)
                           .AddState("B", Clip("B", 1, false, {{0.0f, "b.start"}, {0.5f, "b.mid"}}))
                           .Build());
    g_reaction = [&](const std::string&) { a.Play("B"); };
    world.Step(1.0f);  // switch at 0.25; B plays the other 0.75 s
    EXPECT_EQ(g_calls, (std::vector<std::string>{"switch", "b.start", "b.mid"}));
    // The time left over from the long step goes to "B", whose events at 0 and 0.5 s both fall
    // within its 0.75 s.
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.75f);
}

TEST_F(AnimatorTest, EventAddedByACallbackFiresOnceWhenCrossed) {
    auto clip = Clip("A", 1, false, {{0.5f, "mid"}});
    clip->AddEvent(0.25f, "React", "add");
    Make(AnimatorController::Builder("C").AddState("A", clip).Build());
    // Events before and after the running one shift the list under the loop.
    g_reaction = [&](const std::string&) {
        // Lies before the running event at 0.25 s, so its time has already been crossed and it
        // does not fire. It still lands ahead in the sorted list, where a loop that only kept an
        // index would meet the running event again.
        clip->AddEvent(0.1f, "Mark", "early");
        // Lies ahead of the clock, so it fires in this same step, after "mid".
        clip->AddEvent(0.97f, "Mark", "near-end");
    };
    world.Step(1.0f);
    g_reaction = nullptr;
    EXPECT_EQ(g_calls, (std::vector<std::string>{"add", "mid", "near-end"}));
}

TEST_F(AnimatorTest, ClipEventReachesEveryReceiverAndAMissingOneIsAnError) {
    auto clip = Clip("Whip", 1, false, {{0.25f, "both"}});
    // Probes register no method of this name, so the event finds no receiver and has to produce an
    // error naming both the method and the clip.
    clip->AddEvent(0.5f, "OnWhipAnimHit");
    Animator& a = Make(AnimatorController::Builder("C").AddState("Whip", clip).Build());
    // A second probe on the same object makes one event arrive twice.
    a.sceneObject().AddComponent<AnimProbe>();
    LogCapture log;
    world.Step(1.0f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"both", "both"}));
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("\"OnWhipAnimHit\""));
    EXPECT_TRUE(log.Contains("\"Whip\""));
    EXPECT_EQ(log.records().front().context, "Hero");
}

TEST_F(AnimatorTest, EventReceiversMayRemoveComponentsOnTheWay) {
    // Three receivers; the second one, when called, removes at once one of the three (0..2) or
    // the animator itself (-1).
    for (int removed : {0, 1, 2, -1}) {
        g_calls.clear();
        auto clip = std::make_shared<AnimationClip>("A", 1.0f);
        // The text is too long for a string's inline storage, so reading it after its memory was
        // released has a chance to show up in the label check below.
        clip->AddEvent(0.5f, "React", "a long enough label to live on the heap");
        Animator& a = Make(AnimatorController::Builder("C").AddState("A", clip).Build());
        a.sceneObject().AddComponent<AnimProbe>();
        a.sceneObject().AddComponent<AnimProbe>();
        std::vector<AnimProbe*> probes;
        a.sceneObject().GetComponents(probes);
        // Make adds one probe and the lines above two more; the indices 0 to 2 used below depend
        // on this count.
        ASSERT_EQ(probes.size(), 3u);
        int calls = 0;
        // Acts on the second call only, so one receiver has already run, one is running and one is
        // still to come. The captured locals end with this round, and the next round assigns a new
        // reaction before it steps the world.
        g_reaction = [&](const std::string&) {
            if (++calls != 2) return;
            if (removed < 0)
                world.DestroyImmediate(a);
            else
                world.DestroyImmediate(*probes[static_cast<std::size_t>(removed)]);
        };
        // Taken before the step, because with removed at -1 the animator is destroyed during it
        // and can no longer be asked for its object.
        SceneObject& o = a.sceneObject();
        world.Step(1.0f);
        // One already called, the one being called, or the animator: the third is still reached.
        EXPECT_EQ(g_calls.size(), removed == 2 ? 2u : 3u) << "removed " << removed;
        EXPECT_EQ(g_calls.back(), "a long enough label to live on the heap");
        o.SetActive(false);
    }
}

TEST_F(AnimatorTest, UnknownNamesAndWrongTypesWarnOncePerNameAndAreIgnored) {
    Animator& a = Make(AnimatorController::Builder("C").AddBool("moving").AddState("Idle_Anim", nullptr).Build());
    LogCapture log;
    // The four mistakes are "jump", "speed", "moving" used as a float and "Nowhere". Repeated
    // three times they still give four warnings, and IsInState adds none of its own.
    for (int i = 0; i < 3; ++i) {
        a.SetBool("jump", true);
        // An unknown float reads as 0, so callers get a usable value along with the warning.
        EXPECT_FLOAT_EQ(a.GetFloat("speed"), 0.0f);
        a.SetFloat("moving", 1.0f);
        a.Play("Nowhere");
        EXPECT_FALSE(a.IsInState("Nowhere"));
        world.Step(0.25f);
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), 4u);
    EXPECT_TRUE(log.Contains("\"jump\""));
    EXPECT_TRUE(log.Contains("\"speed\""));
    EXPECT_TRUE(log.Contains("\"moving\" is a bool, not a float"));
    EXPECT_TRUE(log.Contains("no state \"Nowhere\""));
    for (const LogRecord& r : log.records()) {
        EXPECT_EQ(r.context, "Hero");
        EXPECT_NE(r.message.find("\"Hero\""), std::string::npos) << r.message;
    }
    EXPECT_EQ(a.currentStateName(), "Idle_Anim");
    // The float write to a bool is dropped, not converted; 1.0 would have turned it true.
    EXPECT_FALSE(a.GetBool("moving"));

    // Without a controller, the trigger and the Play call share a single warning, which takes the
    // total from four to five.
    Animator& bare = Make(nullptr, "Bare");
    bare.SetTrigger("whip");
    bare.Play("Idle_Anim");
    world.Step(0.25f);
    EXPECT_EQ(bare.currentStateName(), "");
    EXPECT_EQ(log.Count(LogLevel::Warning), 5u);
    EXPECT_TRUE(log.Contains("\"Bare\" has no controller"));
}

TEST_F(AnimatorTest, TransitionCycleIsCutOffWithOneWarning) {
    Animator& a = Make(AnimatorController::Builder("C")
                           .AddBool("go", true)
                           .AddState("A", nullptr)
                           .AddState("B", nullptr)
                           .AddTransition("A", "B")
                           .When("go", true)
                           .AddTransition("B", "A")
                           .When("go", true)
                           .Build());
    LogCapture log;
    Run(3, 0.25f);
    // The warning is not repeated in the later frames, although the cycle is met again in them.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("transitions may loop"));
    // Where the cut-off leaves the animator is not pinned down; it just has to be in some state.
    EXPECT_FALSE(a.currentStateName().empty());
}

TEST_F(AnimatorTest, CurvesPoseTheNamedChildParts) {
    auto clip = std::make_shared<AnimationClip>("Swing", 1.0f, true);
    // Paths start at the animator's object and name children step by step. The empty path poses
    // the animator's own object.
    clip->AddCurve(TransformCurve{"Arm/Hand", CurveProperty::LocalPosition, {{0.0f, {0, 0, 0}}, {1.0f, {0, 4, 0}}}});
    clip->AddCurve(TransformCurve{"Arm", CurveProperty::LocalRotation, {{0.0f, {0, 0, 0}}, {1.0f, {0, 180, 0}}}});
    clip->AddCurve(TransformCurve{"", CurveProperty::LocalScale, {{0.0f, {1, 1, 1}}, {1.0f, {3, 3, 3}}}});
    Animator& a = Make(AnimatorController::Builder("C").AddState("Swing", clip).Build());
    // The parts are created after the controller was assigned, so their names have to be resolved
    // no earlier than the first update.
    SceneObject& arm = world.CreateObject("Arm", &a.transform());
    SceneObject& hand = world.CreateObject("Hand", &arm.transform());

    world.Step(0.25f);
    // A quarter of the way from 0 to 4.
    EXPECT_NEAR(hand.transform().localPosition().y, 1.0f, 1e-5f);
    const Vector3 forward = arm.transform().localRotation() * Vector3::Forward();
    // A quarter of 180 degrees is 45, and its sine is 0.7071.
    EXPECT_NEAR(forward.x, 0.7071f, 1e-3f);  // 45 degrees about y
    // A quarter of the way from 1 to 3.
    EXPECT_NEAR(a.transform().localScale().x, 1.5f, 1e-5f);
    Run(4, 0.25f);  // t = 1.25: wrapped to 0.25
    EXPECT_NEAR(hand.transform().localPosition().y, 1.0f, 1e-5f);
}

// A far figure with a cull distance stands still past it, and is posed exactly like one without
// it once the camera comes near (curves depend only on the clip time, which kept running).
TEST_F(AnimatorTest, ACulledAnimatorStandsFarFromTheCameraAndIsExactAgainInRange) {
    auto clip = std::make_shared<AnimationClip>("Bob", 1.3f, true);
    clip->AddCurve(TransformCurve{"Look", CurveProperty::LocalPosition, {{0.0f, {0, 0, 0}}, {1.3f, {0, 2, 0}}}});
    auto controller = AnimatorController::Builder("C").AddState("Bob", clip).Build();
    SceneObject& eye = world.CreateObject("Eye");
    // The tag marks this camera as the main one, from which the distance of a culled animator is
    // judged.
    eye.SetTag(Camera::kMainCameraTag);
    eye.AddComponent<Camera>();
    Animator& always = Make(controller, "Always");
    Animator& culled = Make(controller, "Culled");
    culled.cullDistance = 50.0f;
    Transform& alwaysLook = world.CreateObject("Look", &always.transform()).transform();
    Transform& culledLook = world.CreateObject("Look", &culled.transform()).transform();
    always.transform().SetPosition({0, 0, 100});
    culled.transform().SetPosition({0, 0, 100});

    Run(3, 1.0f / 60.0f);
    // Sampled after three frames, so the test does not fix whether the figure is posed once before
    // it comes to rest.
    const Vector3 standing = culledLook.localPosition();
    Run(30, 1.0f / 60.0f);
    EXPECT_EQ(culledLook.localPosition(), standing);
    // After 33 frames (0.55 s) the curve stands at 2 * 0.55 / 1.3, about 0.85. After three frames
    // it was at about 0.08, so the twin is well past the margin of 0.5.
    EXPECT_GT(alwaysLook.localPosition().y, standing.y + 0.5f);

    eye.transform().SetPosition({0, 0, 80});
    // The camera now stands 20 away, within the cull distance of 50. A culled animator looks at
    // the distance at intervals, so it gets one full interval to notice.
    Run(static_cast<int>(Animator::kCullRecheckFrames), 1.0f / 60.0f);
    for (int frame = 0; frame < 20; ++frame) {
        // Compared without tolerance: the pose comes from the clip time alone, so having been
        // culled must leave no difference.
        EXPECT_EQ(culledLook.localPosition(), alwaysLook.localPosition()) << "frame " << frame;
        world.Step(1.0f / 60.0f);
    }
    EXPECT_DOUBLE_EQ(culled.normalizedTime(), always.normalizedTime());
}

TEST_F(AnimatorTest, ACueSetsItsTriggerOnTheOtherAnimatorEachTimeItIsSwitchedOn) {
    Animator& a = Make(AnimatorController::Builder("C")
                           .AddTrigger("victory")
                           .AddState("Idle_Anim", Clip("Idle", 1, true))
                           .AddState("Victory", Clip("Victory", 1, true))
                           .AddAnyStateTransition("Victory")
                           .WhenTrigger("victory")
                           .Build());
    SceneObject& cueObject = world.CreateObject("Victory Cue");
    // Switched off before the cue is added, so it is not triggered while its animator and trigger
    // are still unset.
    cueObject.SetActive(false);
    auto* cue = cueObject.AddComponent<AnimatorCue>();
    cue->animator = &a;
    cue->trigger = "victory";
    world.Step(0.25f);
    EXPECT_EQ(a.currentStateName(), "Idle_Anim");
    cueObject.SetActive(true);  // as an end scene's activation track does
    world.Step(0.25f);
    EXPECT_EQ(a.currentStateName(), "Victory");
    // Back to idle without the trigger, which the first transition consumed. Switching the cue off
    // and on has to set it anew.
    a.Play("Idle_Anim");
    cueObject.SetActive(false);
    cueObject.SetActive(true);
    world.Step(0.25f);
    EXPECT_EQ(a.currentStateName(), "Victory");
}

// A far culled animator sleeps out of the system's walk; moved near, given a trigger, or come
// near by the camera, it stands frame by frame where a twin that never sleeps stands, at uneven
// frame steps, also once the record of steps has filled and started over.
TEST(AnimatorSleepTest, ASleeperWokenByAMoveATriggerOrTheCameraStandsAsATwinThatNeverSlept) {
    // What one frame leaves behind: look, state and clock are compared between the two runs, and
    // asleep counts the system's sleepers.
    struct Frame {
        Vector3 look;
        int state;
        float clock;
        std::size_t asleep;
    };
    // Plays one fixed script in a world of its own. The two runs differ in p_sleep alone, so a
    // mismatch between them comes from sleeping.
    auto play = [](bool p_sleep) {
        std::vector<Frame> frames;
        World w;
        w.CreateScene("S");
        auto bob = std::make_shared<AnimationClip>("Bob", 1.3f, true);
        bob->AddCurve(TransformCurve{"Look", CurveProperty::LocalPosition, {{0.0f, {0, 0, 0}}, {1.3f, {0, 2, 0}}}});
        auto spin = std::make_shared<AnimationClip>("Spin", 0.7f, true);
        spin->AddCurve(TransformCurve{"Look", CurveProperty::LocalPosition, {{0.0f, {1, 0, 0}}, {0.7f, {3, 0, 0}}}});
        auto controller = AnimatorController::Builder("C")
                              .AddTrigger("go")
                              .AddState("Bob", bob)
                              .AddState("Spin", spin)
                              .AddAnyStateTransition("Spin")
                              .WhenTrigger("go")
                              .Build();
        SceneObject& eye = w.CreateObject("Eye");
        eye.SetTag(Camera::kMainCameraTag);
        eye.AddComponent<Camera>();
        SceneObject& figure = w.CreateObject("Figure");
        auto* a = figure.AddComponent<Animator>();
        a->controller = controller;
        a->cullDistance = 50.0f;
        Transform& look = w.CreateObject("Look", &figure.transform()).transform();
        // Starts 200 away from the camera at a cull distance of 50, so the figure may sleep from
        // the beginning.
        figure.transform().SetPosition({0, 0, 200});
        w.GetSystem<AnimatorSystem>().SetSleepAllowed(p_sleep);
        // A fixed seed gives both runs the same sequence of uneven steps.
        std::uint32_t seed = 3;
        for (int i = 0; i < 4500; ++i) {                               // past the step record's length: it starts again
            if (i == 100) figure.transform().SetPosition({0, 0, 30});  // moved into reach
            if (i == 160) figure.transform().SetPosition({0, 0, 300});  // and away again
            // The figure is 300 away at this point. The trigger must still take it to "Spin" in
            // the same frame as the twin.
            if (i == 230) a->SetTrigger("go");                          // woken by a parameter
            // Moves the camera by 1.5 per frame from 0 to 300, where the figure stands. It comes
            // within 50 at about frame 567 and stays there until frame 1000.
            if (i >= 400 && i <= 600) eye.transform().SetPosition({0, 0, static_cast<float>(i - 400) * 1.5f});
            if (i == 1000) eye.transform().SetPosition({0, 0, 0});  // far again, for good
            // Unsigned arithmetic wraps by definition, so the sequence is the same on each
            // platform. The top 24 bits fit a float exactly and give a fraction below 1, so a step
            // lies between 1/90 s (about 0.011) and about 0.051 s.
            seed = seed * 1664525u + 1013904223u;
            w.Step(1.0f / 90.0f + static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * (1.0f / 25.0f));
            // Read on frames 0, 37, 74 and so on; the others store 0 in both runs. The sleeper's
            // clock is thus also checked after stretches in which nobody asked for it.
            const float clock = i % 37 == 0 ? a->normalizedTime() : 0.0f;
            frames.push_back(
                {look.localPosition(), a->currentState(), clock, w.GetSystem<AnimatorSystem>().sleeperCount()});
        }
        return frames;
    };
    const std::vector<Frame> twin = play(false);
    const std::vector<Frame> sleeper = play(true);
    int asleep = 0;
    for (std::size_t i = 0; i < twin.size(); ++i) {
        // Exact equality on floats: the time slept through has to be made up so that it ends on
        // the same value as stepping frame by frame, without rounding differences. ASSERT stops at
        // the first frame that differs, which is the useful one.
        ASSERT_EQ(sleeper[i].look, twin[i].look) << "frame " << i;
        ASSERT_EQ(sleeper[i].state, twin[i].state) << "frame " << i;
        ASSERT_EQ(sleeper[i].clock, twin[i].clock) << "frame " << i;
        // Confirms that the switch really kept the twin awake; otherwise the comparison would show
        // nothing.
        EXPECT_EQ(twin[i].asleep, 0u);
        asleep += sleeper[i].asleep > 0 ? 1 : 0;
    }
    EXPECT_GT(asleep, 300);                // it slept through most of the play
    // Frame 120 lies between the move to 30 at frame 100 and the move away at 160.
    EXPECT_EQ(sleeper[120].asleep, 0u);    // not while moved into reach
    // The camera reached 300 at frame 600 and leaves at frame 1000.
    EXPECT_EQ(sleeper[800].asleep, 0u);    // nor while the camera stands near
    EXPECT_EQ(sleeper.back().asleep, 1u);  // and again after the record started over
}
