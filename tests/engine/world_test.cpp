// The world: lifecycle order, references, destruction, routines, delayed calls, templates and
// scene loads. The first test doubles as a short tour of the engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/time.h"
#include "engine/scene/world.h"
#include "engine/services/log.h"

using namespace engine;

namespace {

// One log shared by the components in these tests. Entries keep the order of the calls, so
// comparing the whole vector checks order as well as content.
std::vector<std::string> g_calls;

// Logs its lifecycle calls under its label, which tells several probes apart. Updates are counted
// and not logged, so that stepping frames does not fill the log.
class Probe : public Behaviour {
    ENGINE_COMPONENT(Probe, Behaviour)
public:
    std::string label = "p";
    Ref<SceneObject> target;
    int updates = 0;
    int ticks = 0;

    void OnCreate() override { g_calls.push_back(label + ".create"); }
    void OnActivate() override { g_calls.push_back(label + ".activate"); }
    void OnDeactivate() override { g_calls.push_back(label + ".deactivate"); }
    void OnStart() override { g_calls.push_back(label + ".start"); }
    void OnUpdate() override { ++updates; }
    void OnDestroyed() override { g_calls.push_back(label + ".destroyed"); }

    void Tick() {
        ++ticks;
        g_calls.push_back(label + ".tick");
    }
    void Say(std::string what) { g_calls.push_back(label + ".say." + what); }

    // Counts before it waits, so the first count happens inside StartRoutine. It has no end of its
    // own, and the counter must outlive it.
    Routine CountFrames(int* counter) {
        while (true) {
            ++*counter;
            co_await NextFrame{};
        }
    }
    Routine WaitThenTick(float seconds) {
        co_await Seconds{seconds};
        Tick();
    }
};
ENGINE_DEFINE_COMPONENT(Probe, "Probe")
void Probe::Reflect(TypeBuilder<Probe>& type) {
    // The strings registered here are the names that tests pass to Invoke and BroadcastMessage.
    // The fields are the two that the instantiate test expects in the copy; the counters are not
    // registered.
    type.fields.add("label", &Probe::label);
    type.fields.add("target", &Probe::target);
    type.methods.add("Tick", &Probe::Tick);
    type.methods.add("Say", &Probe::Say);
}

// Removes itself inside its own creation call, so AddComponent has nothing left to return.
class Quitter : public Behaviour {
    ENGINE_COMPONENT(Quitter, Behaviour)
public:
    void OnCreate() override { world().DestroyImmediate(*this); }
};
ENGINE_DEFINE_COMPONENT(Quitter, "Quitter")
void Quitter::Reflect(TypeBuilder<Quitter>&) {}

// Logs each step of its routines and, through a per-routine action, stops routines, starts
// more or destroys its object while a step runs.
class Stepper : public Behaviour {
    ENGINE_COMPONENT(Stepper, Behaviour)
public:
    using Action = void (*)(Stepper&, const std::string& name, int step);
    std::vector<RoutineHandle> handles;  // in start order

    // The name is taken by value because the coroutine keeps its parameters across waits, when a
    // reference to the caller's string could be dead. A step logs "a1" on entry and "aw" just
    // before its wait, so the log shows whether a stopped routine still ran on to that wait. After
    // the action, the step touches just its own name and the global log, which lets an action
    // destroy the Stepper.
    Routine Steps(std::string name, Action act) {
        for (int step = 0;; ++step) {
            g_calls.push_back(name + std::to_string(step));
            if (act) act(*this, name, step);
            g_calls.push_back(name + "w");
            co_await NextFrame{};
        }
    }
    // The first step runs inside StartRoutine, before the handle is stored. An action therefore
    // cannot find its own routine's handle at step 0, which is why the cases below let "a" and "b"
    // act at step 1.
    void Start(const std::string& name, Action act) { handles.push_back(StartRoutine(Steps(name, act))); }
};
ENGINE_DEFINE_COMPONENT(Stepper, "Stepper")
void Stepper::Reflect(TypeBuilder<Stepper>&) {}

class WorldTest : public ::testing::Test {
protected:
    // The log outlives each test's world, so entries from the test before must go first.
    void SetUp() override { g_calls.clear(); }
    World world;
    static constexpr float kDt = 1.0f / 60.0f;
};

}  // namespace

TEST_F(WorldTest, TourOfTheEngine) {
    world.CreateScene("Tour");
    SceneObject& player = world.CreateObject("Player");
    auto* probe = player.AddComponent<Probe>();
    // Adding to an active object creates and activates at once; start waits for the frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.create", "p.activate"}));
    // A component's start comes before its first update in the same frame: one step gives both the
    // start call and an update count of 1.
    world.Step(kDt);
    EXPECT_EQ(g_calls.back(), "p.start");
    EXPECT_EQ(probe->updates, 1);

    // A Ref turns false once its object is destroyed, so it can be tested after the point where
    // the raw probe pointer has become invalid.
    Ref<Probe> ref(probe);
    world.Destroy(player);
    EXPECT_TRUE(ref);  // destruction waits for the end of the frame
    world.Step(kDt);
    EXPECT_FALSE(ref);
    EXPECT_EQ(g_calls.back(), "p.destroyed");
}

TEST_F(WorldTest, ActivationRunsParentsFirstAndFollowsHierarchy) {
    world.CreateScene("S");
    SceneObject& parent = world.CreateObject("Parent");
    // Switched off before the probes are added, so that their creation is held back until the
    // parent becomes active.
    parent.SetActive(false);
    SceneObject& child = world.CreateObject("Child", &parent.transform());
    parent.AddComponent<Probe>()->label = "a";
    child.AddComponent<Probe>()->label = "b";
    EXPECT_TRUE(g_calls.empty());  // inactive: nothing created yet
    EXPECT_FALSE(child.activeInHierarchy());

    parent.SetActive(true);
    // Labels are set after AddComponent, so the create calls still show the default label.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.create", "a.activate", "b.create", "b.activate"}));
    g_calls.clear();
    parent.SetActive(false);
    // Deactivation also goes parent first; it is not the reverse of activation.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.deactivate", "b.deactivate"}));
    // The child's own flag is untouched by the parent. Only its state in the hierarchy changes.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
}

TEST_F(WorldTest, DisabledBehaviourIsCreatedButNotActivated) {
    world.CreateScene("S");
    SceneObject& o = world.CreateObject("O");
    o.SetActive(false);
    auto* p = o.AddComponent<Probe>();
    // Disabled while the object is still inactive, so the behaviour meets its first activation
    // already switched off.
    p->SetEnabled(false);
    o.SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.create"}));
    world.Step(kDt);
    EXPECT_EQ(p->updates, 0);
    p->SetEnabled(true);
    world.Step(kDt);
    EXPECT_EQ(p->updates, 1);
    // Enabling activates the behaviour and the next step starts it. The create call is not
    // repeated.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.create", "p.activate", "p.start"}));
}

TEST_F(WorldTest, TransformsKeepWorldPlacementWhenAsked) {
    world.CreateScene("S");
    SceneObject& a = world.CreateObject("A");
    a.transform().SetPosition({10, 0, 0});
    a.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    SceneObject& b = world.CreateObject("B");
    b.transform().SetPosition({10, 0, 5});

    // B keeps its world position, so its local one must change. A is turned 90 degrees, which
    // points its right side along world -z, so B's offset of 5 along +z becomes (-5, 0, 0)
    // locally.
    b.transform().SetParent(&a.transform(), true);
    EXPECT_NEAR(b.transform().position().z, 5.0f, 1e-5f);
    EXPECT_NEAR(b.transform().position().x, 10.0f, 1e-5f);

    SceneObject& c = world.CreateObject("C");
    c.transform().SetLocalPosition({0, 0, 1});
    c.transform().SetParent(&a.transform(), false);
    // Local values kept: one unit along A's forward, which points along world +x.
    EXPECT_NEAR(c.transform().position().x, 11.0f, 1e-5f);
    EXPECT_NEAR(c.transform().position().z, 0.0f, 1e-5f);

    // B was attached first and C went in after it, until C is moved to the front.
    EXPECT_EQ(b.transform().GetSiblingIndex(), 0);
    c.transform().SetAsFirstSibling();
    EXPECT_EQ(c.transform().GetSiblingIndex(), 0);
    EXPECT_EQ(a.transform().Find("B"), &b.transform());
    // A path with a slash goes from a root object down to its child.
    EXPECT_EQ(world.Find("A/C"), &c);
}

// The count is 1 after the start and goes up by one in each of two frames, to 3. After the stop,
// another frame must leave it alone, and the scheduler must hold no routine.
TEST_F(WorldTest, RoutineFirstStepRunsInsideStartThenOncePerFrame) {
    world.CreateScene("S");
    auto* p = world.CreateObject("O").AddComponent<Probe>();
    int count = 0;
    RoutineHandle h = p->StartRoutine(p->CountFrames(&count));
    EXPECT_EQ(count, 1);
    world.Step(kDt);
    world.Step(kDt);
    EXPECT_EQ(count, 3);
    p->StopRoutine(h);
    world.Step(kDt);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(world.routines().runningCount(), 0u);
}

TEST_F(WorldTest, RoutinesEndWhenTheObjectGoesInactive) {
    world.CreateScene("S");
    SceneObject& o = world.CreateObject("O");
    auto* p = o.AddComponent<Probe>();
    int count = 0;
    p->StartRoutine(p->CountFrames(&count));
    o.SetActive(false);
    o.SetActive(true);
    world.Step(kDt);
    // Still 1 after the object is active again: the routine was ended by the deactivation, not
    // paused.
    EXPECT_EQ(count, 1);
    // Disabling only the behaviour keeps its routines running.
    p->StartRoutine(p->CountFrames(&count));
    p->SetEnabled(false);
    world.Step(kDt);
    // The second routine adds one at its start and one in the frame with the behaviour disabled: 1
    // + 1 + 1. A first routine that was still alive would have made it 4.
    EXPECT_EQ(count, 3);
}

TEST_F(WorldTest, RoutinesStoppedOrStartedMidStepKeepStartOrderAndEndAtTheirWait) {
    // Routines "a" and "b" start in that order; each action runs inside one step.
    struct Case {
        const char* what;
        Stepper::Action a;
        Stepper::Action b;
        const char* log;  // two frames after the starts
        // The number of routines still running after the two frames.
        std::size_t left;
    };
    const Case cases[] = {
        {"a stops itself",
         [](Stepper& s, const std::string&, int step) {
             // "a" is stopped in the middle of its own step, yet "aw" still appears: a stop takes
             // effect at the next wait and does not cut the step short.
             if (step == 1) s.StopRoutine(s.handles[0]);
         },
         nullptr, "a1 aw b1 bw | b2 bw", 1},
        {"a stops b before its turn",
         [](Stepper& s, const std::string&, int step) {
             // "b" has not had its turn in this frame yet, so it must be skipped at once, and "b1"
             // is missing from the log.
             if (step == 1) s.StopRoutine(s.handles[1]);
         },
         nullptr, "a1 aw | a2 aw", 1},
        {"b stops a after its turn", nullptr,
         [](Stepper& s, const std::string&, int step) {
             // "a" has already run in this frame, so its stop shows from the second frame on.
             if (step == 1) s.StopRoutine(s.handles[0]);
         },
         "a1 aw b1 bw | b2 bw", 1},
        {"a starts c, whose first step runs inside and which then runs last",
         [](Stepper& s, const std::string&, int step) {
             // "c" logs its first step inside "a1", before "aw". It must not get a second turn in
             // the same frame; "c1" comes in the next one, after "b2".
             if (step == 1) s.Start("c", nullptr);
         },
         nullptr, "a1 c0 cw aw b1 bw | a2 aw b2 bw c1 cw", 3},
        {"c, started by a, stops a while a waits on the start",
         [](Stepper& s, const std::string&, int step) {
             if (step == 1)
                 s.Start("c", [](Stepper& s, const std::string&, int step) {
                     if (step == 0) s.StopRoutine(s.handles[0]);
                 });
         },
         nullptr, "a1 c0 cw aw b1 bw | b2 bw c1 cw", 2},
        {"a stops everything of its object, itself included",
         [](Stepper& s, const std::string&, int step) {
             // "b" is stopped before its turn, so the first frame holds just the rest of "a1" and
             // the second is empty.
             if (step == 1) s.StopAllRoutines();
         },
         nullptr, "a1 aw |", 0},
        {"a destroys its object",
         [](Stepper& s, const std::string&, int step) {
             // Destroys the object that owns the running coroutine. The step must still be able to
             // reach its wait, and "b" must not run. The pointer s is dead after this frame, so
             // the loop below no longer uses it.
             if (step == 1) s.world().DestroyImmediate(s.sceneObject());
         },
         nullptr, "a1 aw |", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own world, so routines left running by one case cannot log into the
        // next.
        World w;
        w.CreateScene("S");
        auto* s = w.CreateObject("O").AddComponent<Stepper>();
        s->Start("a", c.a);
        s->Start("b", c.b);
        // Both first steps run inside Start. They are checked and cleared here, so that the
        // expected logs begin with step 1.
        ASSERT_EQ(g_calls, (std::vector<std::string>{"a0", "aw", "b0", "bw"}));
        g_calls.clear();
        w.Step(kDt);
        // Marks the border between the two frames, which shows what ran in which.
        g_calls.push_back("|");
        w.Step(kDt);
        std::string log;
        // Joins the entries with single spaces and none in front, to match the format of the
        // expected strings.
        for (const std::string& call : g_calls) log += (log.empty() ? "" : " ") + call;
        g_calls.clear();
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(w.routines().runningCount(), c.left);
    }
}

// At 60 frames a second, 0.1 seconds is six frames. Five steps reach about 0.083 and must not
// tick; the sixth does.
TEST_F(WorldTest, SecondsWaitCountsFromTheAwait) {
    world.CreateScene("S");
    auto* p = world.CreateObject("O").AddComponent<Probe>();
    p->StartRoutine(p->WaitThenTick(0.1f));
    for (int i = 0; i < 5; ++i) world.Step(kDt);
    EXPECT_EQ(p->ticks, 0);
    world.Step(kDt);  // t = 0.1
    EXPECT_EQ(p->ticks, 1);
}

TEST_F(WorldTest, DelayedCallsRunInDueOrderAndCancelByName) {
    world.CreateScene("S");
    auto* p = world.CreateObject("O").AddComponent<Probe>();
    p->Invoke("Tick", 0.05f);
    // A second call with the same name and time is kept as a call of its own, so both run and the
    // count becomes 2.
    p->Invoke("Tick", 0.05f);
    p->Invoke("Tick", 0.2f);
    EXPECT_TRUE(p->IsInvoking("Tick"));
    for (int i = 0; i < 3; ++i) world.Step(kDt);  // t = 0.05
    EXPECT_EQ(p->ticks, 2);
    // Drops the call still waiting for 0.2 seconds. The 30 frames that follow run well past that
    // time, so a call that was left over would show.
    p->CancelInvoke("Tick");
    for (int i = 0; i < 30; ++i) world.Step(kDt);
    EXPECT_EQ(p->ticks, 2);
    EXPECT_FALSE(p->IsInvoking("Tick"));
}

namespace {
// Five methods, so that delayed calls due together can only keep their order by sequence.
class Chimes : public Behaviour {
    ENGINE_COMPONENT(Chimes, Behaviour)
public:
    void A() { g_calls.push_back("A"); }
    void B() { g_calls.push_back("B"); }
    void C() { g_calls.push_back("C"); }
    void D() { g_calls.push_back("D"); }
    void E() { g_calls.push_back("E"); }
};
ENGINE_DEFINE_COMPONENT(Chimes, "Chimes")
void Chimes::Reflect(TypeBuilder<Chimes>& type) {
    type.methods.add("A", &Chimes::A);
    type.methods.add("B", &Chimes::B);
    type.methods.add("C", &Chimes::C);
    type.methods.add("D", &Chimes::D);
    type.methods.add("E", &Chimes::E);
}
}  // namespace

TEST_F(WorldTest, DelayedCallsDueTogetherRunInTheOrderTheyWereMade) {
    world.CreateScene("S");
    auto* chimes = world.CreateObject("O").AddComponent<Chimes>();
    // The names are out of alphabetical order, and two of them repeat. Sorting by name or merging
    // equal calls would therefore change the result.
    for (const char* name : {"D", "B", "E", "A", "C", "B", "D"}) chimes->Invoke(name, 0.05f);
    chimes->Invoke("A", 0.1f);
    // Made last but due first, so due time has to count before the order of the calls.
    chimes->Invoke("E", 0.0f);
    // Cleared after the calls are made. The "E" expected at the front can then only come from a
    // step, which shows that a zero delay does not run the method at once.
    g_calls.clear();
    // Seven frames are about 0.117 seconds, enough to pass the last call at 0.1.
    for (int i = 0; i < 7; ++i) world.Step(kDt);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"E", "D", "B", "E", "A", "C", "B", "D", "A"}));
}

TEST_F(WorldTest, DelayedCallOfAMissingMethodIsALoggedError) {
    world.CreateScene("S");
    auto* p = world.CreateObject("O").AddComponent<Probe>();
    // Opened before Invoke, so an error counts whether it is logged there or in the step. Together
    // they must give exactly one.
    LogCapture log;
    p->Invoke("NoSuchMethod", 0.0f);
    world.Step(kDt);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("NoSuchMethod"));
    EXPECT_TRUE(log.Contains("Probe"));
}

TEST_F(WorldTest, DelayedCallOfADestroyedOwnerIsDropped) {
    world.CreateScene("S");
    SceneObject& o = world.CreateObject("O");
    o.AddComponent<Probe>()->Invoke("Tick", 0.0f);
    world.DestroyImmediate(o);
    world.Step(kDt);
    // The log also holds the probe's lifecycle calls, so the check searches for the tick instead
    // of expecting an empty log.
    EXPECT_TRUE(std::find(g_calls.begin(), g_calls.end(), "p.tick") == g_calls.end());
}

TEST_F(WorldTest, WorldPlacementFollowsEveryChangeOfTheTransformAndItsParents) {
    // Readers keep the world placement until something changes it; each change below is read
    // right after the placement was read (and kept) from the state before.
    world.CreateScene("S");
    Transform& root = world.CreateObject("Root").transform();
    Transform& arm = world.CreateObject("Arm", &root).transform();
    Transform& hand = world.CreateObject("Hand", &arm).transform();
    Transform& other = world.CreateObject("Other").transform();
    arm.SetLocalPosition({0, 0, 1});
    hand.SetLocalPosition({1, 0, 0});
    // Reads the last transform of the chain, so a change above it must reach down through its
    // parents. Each call also leaves a freshly read placement behind, which the next change has to
    // make out of date.
    auto expect = [&](Vector3 position, Vector3 scale, const char* after) {
        EXPECT_NEAR(Vector3::Distance(hand.position(), position), 0.0f, 1e-5f) << after;
        EXPECT_NEAR(Vector3::Distance(hand.lossyScale(), scale), 0.0f, 1e-5f) << after;
    };
    expect({1, 0, 1}, {1, 1, 1}, "own and parent's local positions");
    root.SetLocalPosition({0, 5, 0});
    expect({1, 5, 1}, {1, 1, 1}, "a grandparent's move");
    // A quarter turn about y takes +z to +x and +x to -z. The arm's offset becomes (1, 0, 0) and
    // the hand's (0, 0, -1), which gives (1, 5, -1).
    root.SetLocalRotation(Quaternion::Euler({0, 90, 0}));
    expect({1, 5, -1}, {1, 1, 1}, "a grandparent's turn");
    EXPECT_NEAR(Quaternion::Angle(hand.rotation(), Quaternion::Euler({0, 90, 0})), 0.0f, 1e-3f);
    // The arm's scale doubles the hand's offset but not the arm's own, so z goes from -1 to -2.
    arm.SetLocalScale({2, 2, 2});
    expect({1, 5, -2}, {2, 2, 2}, "a parent's scale");
    other.SetLocalPosition({0, 0, 10});
    // Local values are kept, and the root's move and turn no longer apply: (0, 0, 10) + (0, 0, 1)
    // + 2 * (1, 0, 0) = (2, 0, 11).
    arm.SetParent(&other, false);
    expect({2, 0, 11}, {2, 2, 2}, "a new parent");
    EXPECT_NEAR(Quaternion::Angle(hand.rotation(), Quaternion::Identity()), 0.0f, 1e-3f);
    // Writing a world position must work back through the scaled parent and leave the scale as it
    // was.
    hand.SetPosition({7, 7, 7});
    expect({7, 7, 7}, {2, 2, 2}, "a world placement");
}

// Sets up two references: the root's probe points to the arm inside the template, and the arm's
// probe to an object outside it. In the copy the first must lead to the copied arm, while the
// second must stay as it is.
TEST_F(WorldTest, InstantiateCopiesFieldsAndRemapsReferencesInsideTheTemplate) {
    SceneObject& tmpl = world.CreateTemplate("Enemy");
    SceneObject& arm = world.CreateTemplate("Arm", &tmpl.transform());
    SceneObject& outside = world.CreateObject("Outside");
    auto* p = tmpl.AddComponent<Probe>();
    p->label = "enemy";
    p->target = &arm;
    auto* q = arm.AddComponent<Probe>();
    q->label = "arm";
    q->target = &outside;
    EXPECT_TRUE(g_calls.empty());  // templates run no lifecycle

    world.CreateScene("S");
    SceneObject& copy = world.Instantiate(tmpl);
    auto* cp = copy.GetComponent<Probe>();
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp->label, "enemy");
    ASSERT_TRUE(cp->target);
    EXPECT_NE(cp->target.get(), &arm);
    // Being different from the template's arm is not enough; the target must be the arm under this
    // very copy.
    EXPECT_EQ(cp->target.get(), &copy.transform().GetChild(0)->sceneObject());
    EXPECT_EQ(copy.transform().GetChild(0)->sceneObject().GetComponent<Probe>()->target.get(), &outside);
    EXPECT_NE(copy.GetInstanceID(), tmpl.GetInstanceID());
    EXPECT_TRUE(copy.activeInHierarchy());
}

TEST_F(WorldTest, SceneLoadHappensNextFrameAndKeepsSurvivors) {
    int builds = 0;
    // The builder counts its runs, which shows when a load really happens and not just when it is
    // asked for.
    world.RegisterScene("Level", [&](World& w) {
        ++builds;
        w.CreateObject("Thing").AddComponent<Probe>()->label = "thing";
    });
    ASSERT_TRUE(world.LoadSceneNow("Level"));
    SceneObject* keeper = &world.CreateObject("Keeper");
    world.MarkSurviveSceneLoad(*keeper);
    // Holds the first "Thing". The reload creates another object with the same name, so a search
    // by name alone could not show that the old one is gone.
    Ref<SceneObject> thing(world.Find("Thing"));
    Ref<SceneObject> kept(keeper);

    world.LoadScene("Level");
    // LoadScene just queues the load, so the builder has not run again until the step below.
    EXPECT_EQ(builds, 1);
    world.Step(kDt);
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(thing);
    EXPECT_TRUE(kept);
    EXPECT_NE(world.Find("Thing"), nullptr);
    // The object kept across the load must not leave a second scene behind.
    EXPECT_EQ(world.sceneCount(), 1);
}

TEST_F(WorldTest, FailedSceneLoadLeavesTheCurrentSceneWhole) {
    world.RegisterScene("Good", [](World& w) { w.CreateObject("Keep"); });
    // Throws after it has created an object, so the load has something half-built to throw away.
    world.RegisterScene("Broken", [](World& w) {
        w.CreateObject("Half");
        throw std::runtime_error("bad file");
    });
    ASSERT_TRUE(world.LoadSceneNow("Good"));
    LogCapture log;
    EXPECT_FALSE(world.LoadSceneNow("Broken"));
    EXPECT_FALSE(world.LoadSceneNow("Missing"));
    // One error for the builder that threw and one for the name that was not registered. Both
    // loads return false and let no exception out.
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains("bad file"));
    EXPECT_NE(world.Find("Keep"), nullptr);
    EXPECT_EQ(world.Find("Half"), nullptr);
    EXPECT_EQ(world.sceneCount(), 1);
}

TEST_F(WorldTest, ComponentCanRemoveItselfWhileBeingCreated) {
    world.CreateScene("S");
    SceneObject& o = world.CreateObject("O");
    EXPECT_EQ(o.AddComponent<Quitter>(), nullptr);
    auto* p = o.AddComponent<Probe>();
    // The probe and the component the object came with. The one that removed itself must leave no
    // empty slot, so the probe sits at index 1.
    EXPECT_EQ(o.components().size(), 2u);
    EXPECT_EQ(o.components()[1], p);
}

TEST_F(WorldTest, SendMessageReachesNamedMethodsWithAnArgument) {
    world.CreateScene("S");
    SceneObject& root = world.CreateObject("Root");
    world.CreateObject("Child", &root.transform()).AddComponent<Probe>()->label = "c";
    root.AddComponent<Probe>()->label = "r";
    // The message reaches the root before its child, so the last entry is the child's. The
    // argument is a std::string, the type that Say takes.
    EXPECT_TRUE(root.BroadcastMessage("Say", std::string("hi")));
    EXPECT_EQ(g_calls.back(), "c.say.hi");
    LogCapture log;
    EXPECT_FALSE(root.SendMessage("Nobody"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_FALSE(root.SendMessage("Nobody", {}, SendMessageOptions::DontRequireReceiver));
    // Still 1: with DontRequireReceiver a missing receiver returns false but logs nothing more.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

namespace {
// Searches during its own creation, when the components below it have not had their create calls
// yet.
class Finder : public Behaviour {
    ENGINE_COMPONENT(Finder, Behaviour)
public:
    Probe* found = nullptr;
    void OnCreate() override { found = GetComponentInChildren<Probe>(); }
};
ENGINE_DEFINE_COMPONENT(Finder, "Finder")
void Finder::Reflect(TypeBuilder<Finder>&) {}
}  // namespace

TEST_F(WorldTest, ComponentsBeingCreatedFindTheActiveComponentsOfDescendants) {
    world.CreateScene("S");
    SceneObject& root = world.CreateObject("Root");
    root.SetActive(false);
    SceneObject& hidden = world.CreateObject("Hidden", &root.transform());
    hidden.SetActive(false);
    // Placed ahead of the other child, so a search that ignored inactive objects' state would find
    // this probe first and fail the test.
    world.CreateObject("Hidden child", &hidden.transform()).AddComponent<Probe>()->label = "hidden";
    SceneObject& child = world.CreateObject("Child", &root.transform());
    auto* probe = child.AddComponent<Probe>();
    auto* finder = root.AddComponent<Finder>();
    // Activates the root and "Child" but not "Hidden", whose own flag is off.
    root.SetActive(true);
    EXPECT_EQ(finder->found, probe);
    EXPECT_EQ(g_calls.front(), "p.create");  // the finder's object first, then the child's probe
}
