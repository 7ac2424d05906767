// The timeline director through the frame loop: signals as playback crosses them, the stop at the
// end, the held asset, tracks, and callbacks that stop, restart or switch the director off.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/animator_system.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "engine/scene/world.h"
#include "engine/services/log.h"
#include "engine/timeline/playable_director.h"
#include "engine/timeline/timeline_system.h"

using namespace engine;

namespace {

// Globals, because the world constructs the probes and the tests have no constructor through which
// to hand them state.
std::vector<std::string> g_calls;
// What React does to the director; empty means it is only recorded.
std::function<void(const char*)> g_reaction;

// Records each signal with the director's state at that moment.
class SignalProbe : public Behaviour {
    ENGINE_COMPONENT(SignalProbe, Behaviour)
public:
    void Begin() { Record("Begin"); }
    void Mid() { Record("Mid"); }
    void FinishEndScene() { Record("FinishEndScene"); }
    void React() { Record("React"); }

private:
    // Adds " (stopped)" when the director isn't playing or is already gone, so an expected plain
    // name also proves that playback was still on when the signal arrived.
    void Record(const char* name) {
        auto* d = GetComponent<PlayableDirector>();
        g_calls.push_back(std::string(name) + (d && d->state() == PlayState::Playing ? "" : " (stopped)"));
        // Nothing may touch this object after the call, since a reaction can destroy it.
        if (g_reaction && std::string(name) == "React") g_reaction(name);
    }
};
ENGINE_DEFINE_COMPONENT(SignalProbe, "tests.SignalProbe")
void SignalProbe::Reflect(TypeBuilder<SignalProbe>& type) {
    // Signals find their receiver by these registered names, so a method left out here can't be
    // called by a timeline.
    type.methods.add("Begin", &SignalProbe::Begin);
    type.methods.add("Mid", &SignalProbe::Mid);
    type.methods.add("FinishEndScene", &SignalProbe::FinishEndScene);
    type.methods.add("React", &SignalProbe::React);
}

class PlayableDirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The globals outlive a test, so each one starts by clearing them.
        g_calls.clear();
        g_reaction = nullptr;
        world.CreateScene("S");
        SceneObject& o = world.CreateObject("EndScene");
        o.AddComponent<SignalProbe>();
        // The probe and the director share one object, because signals go to the director's own
        // object.
        director = o.AddComponent<PlayableDirector>();
    }
    // Reactions capture locals of the test by reference and must not outlive it.
    void TearDown() override { g_reaction = nullptr; }

    // With the default duration of 1 the signals fall at 0, 0.5 and 1, the last exactly on the
    // end.
    static std::shared_ptr<TimelineAsset> Scene(float duration = 1.0f) {
        auto t = std::make_shared<TimelineAsset>("Scene", duration);
        t->AddSignal(duration, "FinishEndScene");  // added out of order on purpose
        t->AddSignal(0.0f, "Begin");
        t->AddSignal(duration / 2, "Mid");
        return t;
    }
    void Run(int frames, float dt) {
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }

    World world;
    PlayableDirector* director = nullptr;
};

}  // namespace

TEST_F(PlayableDirectorTest, SignalsFireOnceInOrderAndTheEndSignalBeforeTheStop) {
    // Step sizes from a quarter of the timeline to three times its length. At 0.25 there are 4 + 2
    // = 6 frames; at 3.0 there are 0 + 2 = 2, and the first crosses all the signals at once.
    for (float dt : {0.25f, 0.5f, 1.0f, 3.0f}) {
        g_calls.clear();
        director->SetPlayableAsset(Scene());
        director->Play();
        Run(static_cast<int>(1.0f / dt) + 2, dt);
        // No " (stopped)" after FinishEndScene shows that the end signal ran before the director
        // stopped.
        EXPECT_EQ(g_calls, (std::vector<std::string>{"Begin", "Mid", "FinishEndScene"})) << "dt " << dt;
        EXPECT_EQ(director->state(), PlayState::Paused);
        EXPECT_DOUBLE_EQ(director->time(), 0.0);
    }
}

TEST_F(PlayableDirectorTest, TimeAdvancesWhilePlayingAndNotBeforePlay) {
    director->SetPlayableAsset(Scene(2.0f));
    Run(2, 0.25f);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(director->state(), PlayState::Paused);
    director->Play();
    EXPECT_EQ(director->state(), PlayState::Playing);
    Run(3, 0.25f);
    // Three steps of 0.25; Mid lies at 1.0 in this two-second timeline and hasn't been reached.
    EXPECT_DOUBLE_EQ(director->time(), 0.75);
    EXPECT_DOUBLE_EQ(director->duration(), 2.0);
    EXPECT_EQ(g_calls, std::vector<std::string>{"Begin"});
    director->Play();  // again from 0: the time-0 signal again
    world.Step(0.25f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Begin", "Begin"}));
    director->Stop();
    Run(10, 0.25f);
    // Ten more frames after Stop() add nothing to the two Begin calls.
    EXPECT_EQ(g_calls.size(), 2u);
}

TEST_F(PlayableDirectorTest, HeldAssetReadsBackAndSwappingItStopsPlayback) {
    auto defeat = Scene();
    // Same content as the other asset but a different object, so the swap must be recognised by
    // identity.
    auto victory = Scene();
    EXPECT_EQ(director->playableAsset(), nullptr);
    EXPECT_DOUBLE_EQ(director->duration(), 0.0);
    director->SetPlayableAsset(defeat);
    EXPECT_EQ(director->playableAsset(), defeat);
    director->Play();
    world.Step(0.25f);
    director->SetPlayableAsset(defeat);  // the same asset: goes on
    EXPECT_EQ(director->state(), PlayState::Playing);
    director->SetPlayableAsset(victory);
    EXPECT_EQ(director->state(), PlayState::Paused);
    EXPECT_EQ(director->playableAsset(), victory);
    director->Play();
    // Five steps make 1.25, past the end at 1.0.
    Run(5, 0.25f);
    EXPECT_EQ(director->playableAsset(), victory);  // still held after the end
}

TEST_F(PlayableDirectorTest, PlayWithoutAssetWarnsAndMissingReceiverIsAnError) {
    LogCapture log;
    director->Play();
    EXPECT_EQ(director->state(), PlayState::Paused);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    auto t = std::make_shared<TimelineAsset>("Ending", 1.0f);
    // SignalProbe registers no method of this name, so crossing 0.5 finds no receiver.
    t->AddSignal(0.5f, "OnEnScenePlayerHairWhip");
    director->SetPlayableAsset(t);
    director->Play();
    Run(4, 0.25f);
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("\"OnEnScenePlayerHairWhip\""));
    // The error's context names the object whose director sent the signal.
    EXPECT_EQ(log.records().back().context, "EndScene");
}

TEST_F(PlayableDirectorTest, SignalsReachOnlyTheDirectorsOwnObject) {
    SceneObject& child = world.CreateObject("Child", &director->transform());
    // A second probe below the director would record everything twice if signals also went down to
    // children.
    child.AddComponent<SignalProbe>();
    director->SetPlayableAsset(Scene());
    director->Play();
    Run(5, 0.25f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Begin", "Mid", "FinishEndScene"}));
}

TEST_F(PlayableDirectorTest, SignalCallbacksMayStopRestartOrSwitchTheDirectorOff) {
    auto t = std::make_shared<TimelineAsset>("Scene", 1.0f);
    t->AddSignal(0.25f, "React");
    t->AddSignal(0.5f, "Mid");
    director->SetPlayableAsset(t);

    // One step of 1.0 crosses both signals. Stopping inside the first must keep the second from
    // firing in that same step.
    g_reaction = [&](const char*) { director->Stop(); };
    director->Play();
    world.Step(1.0f);
    EXPECT_EQ(g_calls, std::vector<std::string>{"React"});
    EXPECT_EQ(director->state(), PlayState::Paused);

    g_calls.clear();
    // Switching the object off interrupts the step in the same way but keeps the playback
    // position.
    g_reaction = [&](const char*) { director->sceneObject().SetActive(false); };
    director->Play();
    world.Step(1.0f);
    EXPECT_EQ(g_calls, std::vector<std::string>{"React"});
    // Cleared so that a further React couldn't switch the object off again. Playback stands at
    // 0.25, and one step of 0.25 reaches Mid at 0.5 without a new Play().
    g_reaction = nullptr;
    director->sceneObject().SetActive(true);
    world.Step(0.25f);  // goes on from the signal that switched it off
    EXPECT_EQ(g_calls, (std::vector<std::string>{"React", "Mid"}));

    g_calls.clear();
    // Reads as empty once the object is destroyed, so it can be tested afterwards, unlike a plain
    // reference.
    Ref<SceneObject> object(&director->sceneObject());
    // Destroys the director and the probe while the probe's own method is still running, so the
    // system must not use either once the call returns.
    g_reaction = [&](const char*) { world.DestroyImmediate(*object); };
    director->Play();
    world.Step(1.0f);
    EXPECT_FALSE(object);
    EXPECT_EQ(g_calls, std::vector<std::string>{"React"});
    // The destroyed director must also have left the system's list.
    EXPECT_EQ(world.GetSystem<TimelineSystem>().directorCount(), 0u);
}

TEST_F(PlayableDirectorTest, EndSignalMayStartTheNextTimeline) {
    auto first = Scene();
    auto second = std::make_shared<TimelineAsset>("Second", 0.5f);
    second->AddSignal(0.0f, "Mid");
    auto t = std::make_shared<TimelineAsset>("First", 0.5f);
    t->AddSignal(0.5f, "React");
    director->SetPlayableAsset(t);
    // Runs from the signal on the last instant of "First". Setting another asset stops playback
    // and Play() starts it again, all inside the frame that would end the old timeline.
    g_reaction = [&](const char*) {
        director->SetPlayableAsset(second);
        director->Play();
    };
    director->Play();
    Run(2, 0.25f);
    EXPECT_EQ(director->state(), PlayState::Playing);  // the end of "First" did not stop "Second"
    g_reaction = nullptr;
    // The new timeline's signal at time 0 fires on the first step after the switch.
    world.Step(0.25f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"React", "Mid"}));
}

TEST_F(PlayableDirectorTest, TracksSwitchAndPlaceChildren) {
    SceneObject& confetti = world.CreateObject("Confetti", &director->transform());
    confetti.SetActive(false);
    SceneObject& cam = world.CreateObject("Camera", &director->transform());
    auto t = std::make_shared<TimelineAsset>("Scene", 2.0f);
    // Active from 0.5 to 1.0; the object starts switched off.
    t->AddActivationTrack("Confetti", {{0.5f, 1.0f}});
    t->AddTransformTrack(
        TransformCurve{"Camera", CurveProperty::LocalPosition, {{0.0f, {0, 0, 0}}, {2.0f, {0, 0, 8}}}});
    director->SetPlayableAsset(t);
    director->Play();
    world.Step(0.25f);
    EXPECT_FALSE(confetti.activeSelf());
    // 0.25 of 2 seconds is an eighth of the way from z 0 to 8, which is 1.
    EXPECT_NEAR(cam.transform().localPosition().z, 1.0f, 1e-5f);
    world.Step(0.25f);
    EXPECT_TRUE(confetti.activeSelf());  // ends of a range included
    // Brings the time to 1.0, the last instant of the range.
    Run(2, 0.25f);
    EXPECT_TRUE(confetti.activeSelf());
    // At 1.25 the range is over and the track switches the object off again.
    world.Step(0.25f);
    EXPECT_FALSE(confetti.activeSelf());
    // Eight more steps lead to 3.25, beyond the end at 2.0, so the last key's z of 8 must have
    // been applied before the stop.
    Run(8, 0.25f);  // past the end: left as last applied
    EXPECT_NEAR(cam.transform().localPosition().z, 8.0f, 1e-5f);
    EXPECT_EQ(director->state(), PlayState::Paused);
}

TEST_F(PlayableDirectorTest, PlayOnAwakeStartsWhenTheDirectorIsCreated) {
    SceneObject& o = world.CreateObject("Intro");
    // Kept inactive while the flag and the asset are set, so that playback can't start before both
    // are in place.
    o.SetActive(false);
    o.AddComponent<SignalProbe>();
    auto* d = o.AddComponent<PlayableDirector>();
    d->playOnAwake = true;
    d->SetPlayableAsset(Scene());
    EXPECT_EQ(d->state(), PlayState::Paused);
    // The first activation starts playback at once, before a frame has run.
    o.SetActive(true);
    EXPECT_EQ(d->state(), PlayState::Playing);
    world.Step(0.25f);
    EXPECT_EQ(g_calls, std::vector<std::string>{"Begin"});
}

TEST(AnimationAndTimeline, DirectorsRunAfterAnimatorsInTheSameFrame) {
    World world;
    world.CreateScene("S");
    SceneObject& o = world.CreateObject("O");
    // The timeline is made (and its system registered) before the animator's.
    auto* d = o.AddComponent<PlayableDirector>();
    auto* a = o.AddComponent<Animator>();
    a->controller = AnimatorController::Builder("C").AddState("A", nullptr).Build();
    d->SetPlayableAsset(std::make_shared<TimelineAsset>("T", 1.0f));
    d->Play();
    world.Step(0.25f);
    // A state without a clip advances as if it were one second long, so 0.25 s gives 0.25.
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.25f);
    EXPECT_DOUBLE_EQ(d->time(), 0.25);
    // The animators' system must have the lower order number although it was registered second.
    EXPECT_LT(world.GetSystem<AnimatorSystem>().Order(), world.GetSystem<TimelineSystem>().Order());
}
