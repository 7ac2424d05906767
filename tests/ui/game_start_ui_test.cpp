// The start screen: shown at launch over a clear cover; its button hides it, asks for the level
// scene and reports one start of level 1.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/ui_fixture.h"
#include "ui/game_start_ui_controller.h"
#include "ui/game_start_ui_model.h"
#include "ui/game_start_ui_view.h"

using engine::SceneObject;
using Velmora::UI::GameStartUIModel;

namespace ui_test {
namespace {

// Runs the start screen through a scene load instead of building it bare. The constructor makes
// the screen template, registers a launch scene whose callback places the controller with that
// template, loads the scene and steps one frame, after which `screen` points at the live copy.
// Tests then click the start button and read back the screen's visibility, the pending scene load,
// the recorded reports and the log. The template must exist before the load, because the callback
// passes it to the controller.
class GameStartUIControllerTest : public ScreensTest {
protected:
    GameStartUIControllerTest() {
        modelTemplate = &ModelTemplate<GameStartUIModel>("Start Screen", parts);
        modelTemplate->StartButton = &TemplateButton("Start", *parts.display, {0, -400});

        world.RegisterScene("Launch", [this](engine::World& w) {
            AddSingletons();
            AddSceneServices();
            w.CreateObject("Backdrop", &canvasObject->transform());
            controller = &PlaceController<GameStartUIController>("Start Screen", "m_gameStartUIModel", modelTemplate);
        });
        world.RegisterScene("Game_Scene", [](engine::World& w) { w.CreateObject("Level"); });
        // The event belongs to the class and outlives this fixture, so the destructor must
        // unsubscribe; otherwise the event would keep a pointer to a destroyed counter.
        GameStartUIController::OnGameStart.Subscribe<&RaiseCounter::OnRaised>(&gameStarts);
        // gtest's fatal assertions cannot be used in a constructor, so a failed load does not stop
        // the test here; the tests check `screen` for null first.
        EXPECT_TRUE(world.LoadSceneNow("Launch"));
        Step();
        screen = LiveModel<GameStartUIModel>();
    }
    ~GameStartUIControllerTest() override {
        GameStartUIController::OnGameStart.Unsubscribe<&RaiseCounter::OnRaised>(&gameStarts);
    }

    TemplateParts parts;
    GameStartUIModel* modelTemplate = nullptr;
    GameStartUIController* controller = nullptr;
    GameStartUIModel* screen = nullptr;
    RaiseCounter gameStarts;
};

TEST_F(GameStartUIControllerTest, AfterOneFrameTheScreenIsShownOnTopWithAClearCover) {
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(&screen->sceneObject(), parts.root);
    EXPECT_TRUE(Shown(*screen));
    EXPECT_EQ(screen->blackScreen->color, engine::Color(kCoverColor.r, kCoverColor.g, kCoverColor.b, 0.0f));
    // The launch scene's backdrop shares the canvas, so the last place among its children is a
    // real check of the order.
    EXPECT_EQ(&canvasObject->transform().children().back()->sceneObject(), &screen->sceneObject());

    auto* view = controller->sceneObject().GetComponentInChildren<Velmora::UI::GameStartUIView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->sceneObject().name(), "Velmora.UI.GameStartUIView");
    EXPECT_EQ(view->UIModel(), screen);
    EXPECT_TRUE(screen->StartButton->IsInteractable());
    EXPECT_EQ(log.records().size(), 0u);
}

TEST_F(GameStartUIControllerTest, OneClickHidesTheScreenThenAsksForTheLevelThenReportsOneStart) {
    ASSERT_NE(screen, nullptr);
    bool hiddenAtReport = false;
    std::string loadAtReport;
    // The function runs at the moment of the report, which makes the order testable: by then the
    // screen must be hidden and the load requested.
    WatchedSdk watched(sdk, [&](const std::string&) {
        hiddenAtReport = !Shown(*screen) && screen->blackScreen->color.a == 0.0f;
        loadAtReport = std::string(world.pendingSceneLoad());
    });
    engine::PublisherSdk::SetCurrent(&watched);
    Click(*screen->StartButton);
    // `watched` is a local, so the fixture's SDK is made current again before it is destroyed.
    engine::PublisherSdk::SetCurrent(&sdk);

    EXPECT_FALSE(Shown(*screen));
    EXPECT_EQ(world.pendingSceneLoad(), "Game_Scene");
    const auto starts = Reports("MissionStarted");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].mission, 1);
    EXPECT_EQ(starts[0].params, (engine::ParamMap{{"Game 1 start", "Level 1"}}));
    EXPECT_TRUE(hiddenAtReport);
    EXPECT_EQ(loadAtReport, "Game_Scene");
    EXPECT_EQ(gameStarts.count, 0);  // only LoadGame raises it, and nothing calls that

    // The load replaces the launch scene, start screen and all.
    engine::Ref<GameStartUIController> gone(controller);
    // The click only requested the load; this step carries it out. The Ref reads empty once the
    // controller is destroyed, where the raw pointer would dangle.
    Step();
    EXPECT_FALSE(gone);
    EXPECT_NE(world.Find("Level"), nullptr);
    EXPECT_EQ(Reports("MissionStarted").size(), 1u);
}

TEST_F(GameStartUIControllerTest, ASecondTapInTheSameFrameFindsTheButtonGone) {
    ASSERT_NE(screen, nullptr);
    const auto corners = screen->StartButton->GetComponent<engine::RectTransform>()->GetWorldCorners();
    // Corners 0 and 2 are diagonal, so their mean is the button's centre.
    const engine::Vector2 at{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    // No frame passes between the two taps, so the first must hide the button at once for the
    // second to miss it.
    for (int i = 0; i < 2; ++i) {
        events.PointerDown(0, at);
        events.PointerUp(0, at);
    }
    Step();
    EXPECT_EQ(Reports("MissionStarted").size(), 1u);
}

TEST_F(GameStartUIControllerTest, WithoutAnalyticsTheClickStillHidesAndLoadsAndSaysWhatIsMissing) {
    ASSERT_NE(screen, nullptr);
    // Removed at once rather than at the end of the frame, so the click already finds no manager
    // instance.
    world.DestroyImmediate(*world.Find("Analytics"));
    ASSERT_EQ(VrexManager::Instance(), nullptr);
    Click(*screen->StartButton);
    EXPECT_FALSE(Shown(*screen));
    EXPECT_EQ(world.pendingSceneLoad(), "Game_Scene");
    EXPECT_TRUE(Reports("MissionStarted").empty());
    EXPECT_EQ(LogLines(engine::LogLevel::Error, "no VrexManager registered; the game start is not reported"), 1u);
}

}  // namespace
}  // namespace ui_test
