// Animation events near the end of a named clip, and clip lookup by part of a name.
#include <gtest/gtest.h>

#include <memory>

#include "engine/animation/animation_clip.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_controller.h"
#include "engine/scene/world.h"
#include "engine/services/log.h"
#include "util/animator_extensions.h"

using engine::AnimationClip;
using engine::AnimatorController;

namespace {

// Checks that an event can be put at 97 percent of a named clip, once for each method and
// parameter, and that a clip can be found by part of its name. The controller shares the three
// clips with the fixture's members, so tests add events through the controller and read them
// straight off the clip. Adding needs the whole name and lookup only a piece of it, and both
// respect upper and lower case. The clips must be declared before the controller, since members
// are initialised in that order and its builder uses them.
class AnimatorExtensionsTest : public ::testing::Test {
protected:
    std::shared_ptr<AnimationClip> idle = std::make_shared<AnimationClip>("Idle", 2.0f, true);
    std::shared_ptr<AnimationClip> whipStart = std::make_shared<AnimationClip>("Whip_Start", 0.7f);
    std::shared_ptr<AnimationClip> whipEnd = std::make_shared<AnimationClip>("Whip_End", 0.4f);
    // Clips added first, then the states' clips; each clip listed once.
    std::shared_ptr<AnimatorController> controller = AnimatorController::Builder("Player")
                                                         .AddClip(idle)
                                                         .AddState("Idle_Anim", idle)
                                                         .AddState("Whip", whipStart)
                                                         .AddState("Recover", whipEnd)
                                                         .Build("player controller");
};

}  // namespace

TEST_F(AnimatorExtensionsTest, AddEventToAnimClipEndAddsOneEventAtNinetySevenPercent) {
    AnimatorExtensions::AddEventToAnimClipEnd(*controller, "Whip_Start", "OnWhipAnimEnd", "left");
    // The same clip, method and parameter again: the call is ignored, so set-up code may run
    // repeatedly.
    AnimatorExtensions::AddEventToAnimClipEnd(*controller, "Whip_Start", "OnWhipAnimEnd", "left");
    ASSERT_EQ(whipStart->events().size(), 1u);
    const engine::AnimationEvent& event = whipStart->events()[0];
    // About 0.679 for a clip of length 0.7. Both factors are floats, because a product in double
    // precision would not compare equal.
    EXPECT_EQ(event.time, 0.7f * 0.97f);  // single precision, exactly
    EXPECT_EQ(event.functionName, "OnWhipAnimEnd");
    EXPECT_EQ(event.stringParameter, "left");

    // Another parameter or method is another event; the default parameter is empty.
    AnimatorExtensions::AddEventToAnimClipEnd(*controller, "Whip_Start", "OnWhipAnimEnd", "right");
    AnimatorExtensions::AddEventToAnimClipEnd(*controller, "Whip_Start", "OnWhipAnimEnd");
    // Repeats the call with the default parameter, so the count stays at three: "left", "right"
    // and the empty one.
    AnimatorExtensions::AddEventToAnimClipEnd(*controller, "Whip_Start", "OnWhipAnimEnd");
    ASSERT_EQ(whipStart->events().size(), 3u);
    EXPECT_EQ(whipStart->events()[2].stringParameter, "");
    EXPECT_TRUE(idle->events().empty());
    EXPECT_TRUE(whipEnd->events().empty());
}

TEST_F(AnimatorExtensionsTest, AddEventToAnimClipEndReachesEveryUserOfTheSharedClip) {
    const auto other = AnimatorController::Builder("Enemy").AddState("Swing", whipStart).Build("enemy controller");
    AnimatorExtensions::AddEventToAnimClipEnd(*other, "Whip_Start", "OnSwingEnd");
    AnimatorExtensions::AddEventToAnimClipEnd(*controller, "Whip_Start", "OnSwingEnd");
    // Index 1 is Whip_Start, as Idle is listed once although it was added twice. The event added
    // through the other controller is already on the shared clip, so the second call adds nothing.
    EXPECT_EQ(controller->clips()[1]->events().size(), 1u);
}

TEST_F(AnimatorExtensionsTest, AddEventToAnimClipEndWarnsAboutAMissingClipAndAddsNothing) {
    engine::LogCapture log;
    // An absent name, a known name in the wrong case and a mere prefix of two names: none is a
    // whole match.
    for (const char* name : {"Jump", "whip_start", "Whip"}) {
        AnimatorExtensions::AddEventToAnimClipEnd(*controller, name, "OnEnd");
    }
    ASSERT_EQ(log.records().size(), 3u);
    EXPECT_EQ(log.records()[0].level, engine::LogLevel::Warning);
    EXPECT_EQ(log.records()[0].message, "Unable to find anim clip with name Jump");
    EXPECT_EQ(log.records()[1].message, "Unable to find anim clip with name whip_start");
    EXPECT_EQ(log.records()[2].message, "Unable to find anim clip with name Whip");
    for (const auto& clip : controller->clips()) {
        EXPECT_TRUE(clip->events().empty()) << clip->name();
    }
}

TEST_F(AnimatorExtensionsTest, AnimatorFormsUseTheAnimatorsController) {
    engine::World world;
    world.CreateScene("S");
    auto* animator = world.CreateObject("Player").AddComponent<engine::Animator>();
    engine::LogCapture log;
    AnimatorExtensions::AddEventToAnimClipEnd(*animator, "Whip_End", "OnRecovered");
    // Without a controller the lookup gives nullopt and logs nothing; the single warning counted
    // below comes from the attempt to add an event.
    EXPECT_EQ(AnimatorExtensions::FindAnimClipName(*animator, "End"), std::nullopt);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u) << "no controller: no clip of that name";

    animator->controller = controller;
    AnimatorExtensions::AddEventToAnimClipEnd(*animator, "Whip_End", "OnRecovered");
    EXPECT_EQ(whipEnd->events().size(), 1u);
    EXPECT_EQ(AnimatorExtensions::FindAnimClipName(*animator, "End"), "Whip_End");
}

TEST_F(AnimatorExtensionsTest, FindAnimClipNameGivesTheFirstClipContainingTheText) {
    struct Case {
        const char* substr;
        std::optional<std::string> expected;
    };
    // "Whip" fits two clips and the first listed wins. The empty text is contained in every name,
    // so it gives the first clip, Idle. "Whip_Start_" is longer than the name it resembles and
    // fits none.
    const Case cases[] = {
        {"Whip", "Whip_Start"}, {"End", "Whip_End"},    {"le", "Idle"},
        {"", "Idle"},           {"whip", std::nullopt}, {"Whip_Start_", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnimatorExtensions::FindAnimClipName(*controller, c.substr), c.expected) << '"' << c.substr << '"';
    }
}
