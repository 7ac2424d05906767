// The result screen: hidden through the run, the victory or defeat splash and one report at its
// end, and the two buttons that report a new start, restart the music and reload the level.
#include <gtest/gtest.h>

#include <string>

#include "level/end_scene_director_controller.h"
#include "tests/ui/ui_fixture.h"
#include "ui/post_game_ui_controller.h"
#include "ui/post_game_ui_model.h"

using engine::SceneObject;
using Velmora::UI::PostGameUIModel;

namespace ui_test {
namespace {

// Plays the end of a run by raising the end event by hand, then checks the screen, the reports,
// the music and the queued level load. The fixture authors one template and registers a scene
// whose loader places a fresh controller at each load, so a reload can be followed like the first
// start. To prove order, a test swaps in a WatchedSdk whose callback samples the game at the
// moment of a report, and puts the recording SDK back right after. Assertions read the model copy
// under the canvas, found with LiveModel, not the template.
constexpr const char* kMusic = "BGM_default loop";

class PostGameUIControllerTest : public ScreensTest {
protected:
    // The template must be complete before the scene is loaded, because the loader hands it
    // straight to the controller.
    PostGameUIControllerTest() {
        modelTemplate = &ModelTemplate<PostGameUIModel>("Result Screen", parts);
        modelTemplate->RestartButton = &TemplateButton("Restart", *parts.display, {0, -300});
        modelTemplate->NextLevelButton = &TemplateButton("Next Level", *parts.display, {0, -600});
        const RectSpec splash{{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 300}, {800, 300}};
        SceneObject& success = TemplateRect("Victory", *parts.display, splash);
        SceneObject& fail = TemplateRect("Defeat", *parts.display, splash);
        success.SetActive(false);
        fail.SetActive(false);
        modelTemplate->SuccessSplashScreen = &success;
        modelTemplate->FailSplashScreen = &fail;

        // The level scene as it is loaded again and again; the singletons come with the first.
        world.RegisterScene("Game_Scene", [this](engine::World&) {
            // Singletons survive a scene load, so adding them again on the reload would leave two
            // of each.
            if (!singletonsAdded) AddSingletons();
            singletonsAdded = true;
            AddSceneServices();
            // Each load overwrites this pointer, so after a reload it names the new controller.
            controller = &PlaceController<PostGameUIController>("Result Screen", "m_postGameUIModel", modelTemplate);
        });
        EXPECT_TRUE(world.LoadSceneNow("Game_Scene"));
        PostGameUIController::OnNextLevel.Subscribe<&RaiseCounter::OnRaised>(&nextLevels);
        PostGameUIController::OnLevelRestart.Subscribe<&RaiseCounter::OnRaised>(&restarts);
        // LiveModel gives null when no canvas child carries the model, hence the null checks at
        // the head of several tests.
        Step();
        screen = LiveModel<PostGameUIModel>();
    }
    // The events are static and outlive the fixture; a counter left subscribed would be called
    // after its destruction.
    ~PostGameUIControllerTest() override {
        PostGameUIController::OnNextLevel.Unsubscribe<&RaiseCounter::OnRaised>(&nextLevels);
        PostGameUIController::OnLevelRestart.Unsubscribe<&RaiseCounter::OnRaised>(&restarts);
    }

    // activeSelf reads the splash's own flag, so it can be true even while the display above it is
    // hidden.
    bool SuccessShown() const { return screen->SuccessSplashScreen->activeSelf(); }
    bool FailShown() const { return screen->FailSplashScreen->activeSelf(); }

    TemplateParts parts;
    PostGameUIModel* modelTemplate = nullptr;
    PostGameUIController* controller = nullptr;
    // Belongs to the loaded scene and must be looked up again after a reload.
    PostGameUIModel* screen = nullptr;
    bool singletonsAdded = false;
    RaiseCounter nextLevels;
    RaiseCounter restarts;
};

TEST_F(PostGameUIControllerTest, WaitsHiddenWithAClearCoverThroughTheRun) {
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(Shown(*screen));
    // The template's cover has alpha 1, so 0 here shows that start-up has cleared it.
    EXPECT_EQ(screen->blackScreen->color.a, 0.0f);
    EXPECT_FALSE(SuccessShown());
    EXPECT_FALSE(FailShown());
    EXPECT_EQ(sdk.calls().size(), 1u);  // only the analytics set-up
    EXPECT_EQ(log.records().size(), 0u);
}

// One way for a run to end: the flag to raise, and the report kind and parameter key expected from
// it.
struct Outcome {
    const char* name;
    bool win;
    const char* report;
    const char* key;
};

class PostGameUIControllerOutcomeTest : public PostGameUIControllerTest,
                                        public ::testing::WithParamInterface<Outcome> {};

TEST_P(PostGameUIControllerOutcomeTest, TheEndOfTheRunShowsTheScreenReportsOnceThenShowsTheSplash) {
    ASSERT_NE(screen, nullptr);
    const Outcome& outcome = GetParam();
    // This later sibling would be drawn over the screen; the check of the last canvas child below
    // shows that the screen moves to the end when it opens.
    world.CreateObject("Drawn Later", &canvasObject->transform());
    // Both flags start at the opposite of the expected value, so a callback that never runs fails
    // the test.
    bool shownAtReport = false;
    bool splashAtReport = true;
    WatchedSdk watched(sdk, [&](const std::string&) {
        shownAtReport = Shown(*screen);
        splashAtReport = SuccessShown() || FailShown();
    });
    engine::PublisherSdk::SetCurrent(&watched);
    EndSceneDirectorController::OnEndSceneFinish.Raise(outcome.win);
    engine::PublisherSdk::SetCurrent(&sdk);

    EXPECT_TRUE(Shown(*screen));
    EXPECT_EQ(&canvasObject->transform().children().back()->sceneObject(), &screen->sceneObject());
    EXPECT_EQ(SuccessShown(), outcome.win);
    EXPECT_EQ(FailShown(), !outcome.win);
    // Call 0 is the analytics set-up, which leaves exactly one report for the end of the run.
    ASSERT_EQ(sdk.calls().size(), 2u);
    EXPECT_EQ(sdk.calls()[1].kind, outcome.report);
    EXPECT_EQ(sdk.calls()[1].params, (engine::ParamMap{{outcome.key, "Level 1"}}));
    EXPECT_TRUE(shownAtReport);
    EXPECT_FALSE(splashAtReport);
}

INSTANTIATE_TEST_SUITE_P(PostGameUIControllerOutcomeTest, PostGameUIControllerOutcomeTest,
                         ::testing::Values(Outcome{"Victory", true, "MissionCompleted", "Game 1 Victory"},
                                           Outcome{"Defeat", false, "MissionFailed", "Game 1 Fails"}),
                         [](const ::testing::TestParamInfo<Outcome>& info) { return std::string(info.param.name); });

// Each end switches on its own splash without touching the other: a win and then a loss leave both
// on, with one report of each kind.
TEST_F(PostGameUIControllerTest, AnEndReportedTwiceLeavesBothSplashesShown) {
    EndSceneDirectorController::OnEndSceneFinish.Raise(true);
    EndSceneDirectorController::OnEndSceneFinish.Raise(false);
    EXPECT_TRUE(SuccessShown());
    EXPECT_TRUE(FailShown());
    EXPECT_EQ(Reports("MissionCompleted").size(), 1u);
    EXPECT_EQ(Reports("MissionFailed").size(), 1u);
}

class PostGameUIControllerButtonTest : public PostGameUIControllerTest,
                                       public ::testing::WithParamInterface<const char*> {
protected:
    // The parameter is a char pointer, so it is turned into a string to compare text and not
    // addresses.
    engine::Button& Pressed() {
        return std::string(GetParam()) == "Restart" ? *screen->RestartButton : *screen->NextLevelButton;
    }
};

TEST_P(PostGameUIControllerButtonTest, ReportsOneStartThenRestartsTheMusicThenReloadsTheLevel) {
    ASSERT_NE(screen, nullptr);
    EndSceneDirectorController::OnEndSceneFinish.Raise(true);
    // Dropping what was recorded so far makes the counts and index 0 below belong to the click
    // alone.
    audio.Clear();
    sdk.Clear();
    // 99 and "?" cannot be mistaken for the expected 0 and empty name if the callback never runs.
    std::size_t musicAtReport = 99;
    std::string loadAtReport = "?";
    WatchedSdk watched(sdk, [&](const std::string&) {
        musicAtReport = Sounds("play", kMusic);
        loadAtReport = std::string(world.pendingSceneLoad());
    });
    engine::PublisherSdk::SetCurrent(&watched);
    // Click runs one frame, which delivers the press; the load it asks for is still pending
    // afterwards and can be read.
    Click(Pressed());
    engine::PublisherSdk::SetCurrent(&sdk);

    ASSERT_EQ(sdk.calls().size(), 1u);
    EXPECT_EQ(sdk.calls()[0].kind, "MissionStarted");
    EXPECT_EQ(sdk.calls()[0].mission, 1);
    EXPECT_EQ(sdk.calls()[0].params, (engine::ParamMap{{"Game 1 start", "Level 1"}}));
    EXPECT_EQ(musicAtReport, 0u);
    EXPECT_EQ(loadAtReport, "");
    // The music channel stopped and started again from its beginning.
    ASSERT_GE(audio.calls().size(), 2u);
    EXPECT_EQ(Sounds("play", kMusic), 1u);
    EXPECT_EQ(audio.calls().back().kind, "play");
    EXPECT_EQ(audio.calls().back().source, "BGM_default");
    // The size check above keeps this unsigned subtraction from wrapping around.
    EXPECT_EQ(audio.calls()[audio.calls().size() - 2].kind, "stop");
    EXPECT_EQ(world.pendingSceneLoad(), "Game_Scene");
    // Both buttons reload the level without raising either static event.
    EXPECT_EQ(nextLevels.count, 0);
    EXPECT_EQ(restarts.count, 0);

    // The reload brings a new result screen that waits hidden again.
    engine::Ref<PostGameUIController> old(controller);
    // This frame carries out the pending load. The Ref turns false once the old controller is
    // destroyed, which a raw pointer could not show.
    Step();
    EXPECT_FALSE(old);
    ASSERT_NE(controller, nullptr);
    screen = LiveModel<PostGameUIModel>();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(Shown(*screen));
    EXPECT_FALSE(SuccessShown());
    // Still the one report from the click: loading the level does not report a start of its own.
    EXPECT_EQ(Reports("MissionStarted").size(), 1u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(PostGameUIControllerButtonTest, PostGameUIControllerButtonTest,
                         ::testing::Values("Restart", "NextLevel"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST_F(PostGameUIControllerTest, WithoutAnalyticsTheEndAndTheButtonsStillWorkAndSayWhatIsMissing) {
    // Removed at once, because the end is raised on the next line with no frame between.
    world.DestroyImmediate(*world.Find("Analytics"));
    EndSceneDirectorController::OnEndSceneFinish.Raise(false);
    EXPECT_TRUE(Shown(*screen));
    EXPECT_TRUE(FailShown());
    audio.Clear();
    Click(*screen->RestartButton);
    EXPECT_EQ(Sounds("play", kMusic), 1u);
    EXPECT_EQ(world.pendingSceneLoad(), "Game_Scene");
    EXPECT_EQ(sdk.calls().size(), 1u);  // the set-up only
    // One error comes from the end's report and one from the click's.
    EXPECT_EQ(LogLines(engine::LogLevel::Error, "no VrexManager registered"), 2u);
}

}  // namespace
}  // namespace ui_test
