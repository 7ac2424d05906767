// The screen framework: creating a screen, showing and hiding it, its order among the canvas's
// children, and the timing of the screen and black-cover fades (frames of 0.25 s).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "tests/ui/ui_fixture.h"
#include "ui/framework/mvc_ui_controller.h"
#include "ui/framework/mvc_ui_model.h"
#include "ui/framework/mvc_ui_view.h"

using engine::SceneObject;
using Tobrisk::UI::MVCUIController;

namespace ui_test {

// The smallest concrete screen: a model with no widgets, its view and its controller.
class FrameModel : public Tobrisk::UI::MVCUIModel {
    ENGINE_COMPONENT(FrameModel, Tobrisk::UI::MVCUIModel)
};
ENGINE_DEFINE_COMPONENT(FrameModel, "ui_test.FrameModel")
void FrameModel::Reflect(engine::TypeBuilder<FrameModel>&) {}

class FrameView : public Tobrisk::UI::MVCUIView {
    ENGINE_COMPONENT(FrameView, Tobrisk::UI::MVCUIView)
public:
    // Fixes the view and model types for the framework's CreateView, so callers pass just the
    // canvas, the template and an optional callback.
    static void Create(engine::Canvas* p_canvas, const FrameModel* p_assets,
                       const std::function<void(FrameView&)>& p_onCreate = {}) {
        CreateView<FrameView, FrameModel>(p_canvas, p_assets, p_onCreate);
    }
    // Gives null both when the view has no model and when the model is of another type.
    FrameModel* UIModel() const { return dynamic_cast<FrameModel*>(_baseAssetModel.get()); }
};
// The registered name is visible to the tests: the view's object is named after it, and the
// framework's error messages begin with it.
ENGINE_DEFINE_COMPONENT(FrameView, "ui_test.FrameView")
void FrameView::Reflect(engine::TypeBuilder<FrameView>&) {}

class FrameController : public Tobrisk::UI::MVCUIController {
    ENGINE_COMPONENT(FrameController, Tobrisk::UI::MVCUIController)
public:
    engine::Ref<FrameModel> m_frameModel;

    // The callback receives the finished view. InitUI has to run before ShowUI, because it hands
    // the controller the model and view that showing works on.
    void InstantiateUI() override {
        FrameView::Create(_canvas.get(), m_frameModel.get(), [this](FrameView& p_view) {
            InitUI(p_view.UIModel(), &p_view, transform());
            ShowUI();
        });
    }
    // The unchecked cast holds because InstantiateUI passes a FrameView to InitUI. The result is
    // null once the view has been destroyed.
    FrameView* view() const { return static_cast<FrameView*>(m_mvcUIView.get()); }
    FrameModel* model() const { return static_cast<FrameModel*>(m_mvcUIModel.get()); }

protected:
    void OnStart() override { InstantiateUI(); }
};
ENGINE_DEFINE_COMPONENT(FrameController, "ui_test.FrameController")
void FrameController::Reflect(engine::TypeBuilder<FrameController>& type) {
    type.fields.add("m_frameModel", &FrameController::m_frameModel);
}

namespace {

// Declared ahead so that FadeTarget can name the fixture in its function pointers before the class
// is defined.
class MVCUIControllerTest;

// A fade target: how to start a fade on it and how to read and poke its alpha.
struct FadeTarget {
    const char* name;
    // The numbers are the duration in seconds, the start alpha and the target alpha, in that
    // order.
    void (*start)(FrameController&, float, float, float, MVCUIController::PostFadeFunction);
    float (*read)(const MVCUIControllerTest&);
    void (*write)(MVCUIControllerTest&, float);
};

class MVCUIControllerTest : public ScreensTest {
protected:
    // A quarter is exact in binary floating point, as are its sums, so the fade tests can compare
    // alphas with EXPECT_EQ.
    static constexpr float kFrame = 0.25f;

    MVCUIControllerTest() {
        modelTemplate = &ModelTemplate<FrameModel>("Frame Screen", parts);
        world.CreateScene("Screens");
        AddSceneServices();
        world.CreateObject("Backdrop", &canvasObject->transform());
        controllerObject = &world.CreateObject("Frame Controller");
        // Away from the origin on purpose: a view that took over its parent's placement, instead
        // of keeping its own world position, would be found at (7, 8, 9) and not at zero.
        controllerObject->transform().SetPosition({7, 8, 9});
        // Kept inactive until the canvas, the template and the event subscriber are in place,
        // because OnStart builds the screen from them and the instantiation event is raised along
        // the way.
        controllerObject->SetActive(false);
        controller = controllerObject->AddComponent<FrameController>();
        SetField(*controller, "_canvas", "ref", canvas);
        controller->m_frameModel = modelTemplate;
        controller->onUIINstantiated.Subscribe<&RaiseCounter::OnRaised>(&instantiated);
        controllerObject->SetActive(true);
        Frame();
    }

    void Frame(int p_frames = 1) {
        // Steps with kFrame, not with the frame length the other screen tests use; the alphas
        // expected below depend on it.
        for (int i = 0; i < p_frames; ++i) world.Step(kFrame);
    }

    float ScreenAlpha() const { return controller->model()->ModelCanvasGroup()->alpha; }
    float CoverAlpha() const { return controller->model()->blackScreen->color.a; }
    void SetScreenAlpha(float p_alpha) { controller->model()->ModelCanvasGroup()->alpha = p_alpha; }
    void SetCoverAlpha(float p_alpha) { controller->model()->blackScreen->color.a = p_alpha; }

    // Lets one test body run against both fades. The lambdas capture nothing, as plain function
    // pointers require, so the fixture is passed in as an argument.
    std::vector<FadeTarget> Targets() const {
        return {
            {"screen",
             [](FrameController& c, float t, float a, float b, MVCUIController::PostFadeFunction f) {
                 c.FadeUI(t, a, b, std::move(f));
             },
             [](const MVCUIControllerTest& f) { return f.ScreenAlpha(); },
             [](MVCUIControllerTest& f, float a) { f.SetScreenAlpha(a); }},
            {"black cover",
             [](FrameController& c, float t, float a, float b, MVCUIController::PostFadeFunction f) {
                 c.FadeToBlack(t, a, b, std::move(f));
             },
             [](const MVCUIControllerTest& f) { return f.CoverAlpha(); },
             [](MVCUIControllerTest& f, float a) { f.SetCoverAlpha(a); }},
        };
    }

    TemplateParts parts;
    FrameModel* modelTemplate = nullptr;
    SceneObject* controllerObject = nullptr;
    FrameController* controller = nullptr;
    RaiseCounter instantiated;
};

}  // namespace

TEST_F(MVCUIControllerTest, ControllerCreatesItsScreenBeforeTheFirstFrame) {
    FrameView* view = controller->view();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(controller->model(), nullptr);
    EXPECT_EQ(view->UIModel(), controller->model());
    EXPECT_TRUE(view->hasBeenInitialized);
    // The event was subscribed before the controller started, so one raise means the screen was
    // created exactly once.
    EXPECT_EQ(instantiated.count, 1);

    // A new empty object named after the view's full class name, moved under the controller
    // with its world placement kept.
    SceneObject& viewObject = view->sceneObject();
    EXPECT_EQ(viewObject.name(), "ui_test.FrameView");
    EXPECT_EQ(viewObject.components().size(), 2u);  // transform and view
    EXPECT_EQ(viewObject.transform().parent(), &controllerObject->transform());
    EXPECT_EQ(viewObject.transform().position(), engine::Vector3(0, 0, 0));

    // The model copy under the canvas with its local placement as authored: spanning the canvas,
    // which spans the screen in pixels.
    SceneObject& copy = controller->model()->sceneObject();
    EXPECT_NE(&copy, parts.root);
    EXPECT_EQ(copy.transform().parent(), &canvasObject->transform());
    const auto corners = copy.GetComponent<engine::RectTransform>()->GetWorldCorners();
    EXPECT_EQ(corners[0], engine::Vector3(0, 0, 0));
    EXPECT_EQ(corners[2], engine::Vector3(1080, 1920, 0));
    EXPECT_EQ(controller->model()->ModelCanvasGroup(), copy.GetComponent<engine::CanvasGroup>());
    EXPECT_EQ(controller->model()->parentDisplay->parent(), &copy.transform());
    EXPECT_EQ(log.records().size(), 0u);
}

TEST_F(MVCUIControllerTest, CreateWithoutCallbackStillCreatesAndInitialisesTheView) {
    const std::size_t before = canvasObject->transform().children().size();
    FrameView::Create(canvas, modelTemplate);
    ASSERT_EQ(canvasObject->transform().children().size(), before + 1);
    FrameModel* copy = canvasObject->transform().children().back()->sceneObject().GetComponent<FrameModel>();
    ASSERT_NE(copy, nullptr);

    std::vector<FrameView*> views;
    // The controller's own view is active too, so two are found; the new one is picked by
    // comparison, without relying on the order of the search.
    world.FindAllActive(views);
    ASSERT_EQ(views.size(), 2u);
    FrameView* created = views[0] == controller->view() ? views[1] : views[0];
    EXPECT_EQ(created->sceneObject().name(), "ui_test.FrameView");
    EXPECT_EQ(created->sceneObject().transform().parent(), nullptr);  // nobody moved it
    EXPECT_TRUE(created->hasBeenInitialized);
    EXPECT_EQ(created->UIModel(), copy);
}

TEST_F(MVCUIControllerTest, CreateWithoutTemplateOrCanvasMakesNothingAndSaysWhy) {
    // Comparing the object count shows that a refused creation leaves no half-built view or model
    // copy behind.
    const std::size_t objects = world.objectCount();
    bool called = false;
    FrameView::Create(canvas, nullptr, [&](FrameView&) { called = true; });
    FrameView::Create(nullptr, modelTemplate, [&](FrameView&) { called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(world.objectCount(), objects);
    EXPECT_EQ(LogLines(engine::LogLevel::Error, "ui_test.FrameView: no model template"), 1u);
    EXPECT_EQ(LogLines(engine::LogLevel::Error, "ui_test.FrameView: no canvas"), 1u);
}

TEST_F(MVCUIControllerTest, ShowUIPlacesTheScreenAtItsSiblingIndex) {
    struct Case {
        int siblingIndex;
        int expected;  // -1: the last child
    };
    for (const Case c : {Case{-1, -1}, Case{0, 0}, Case{1, 1}}) {
        SCOPED_TRACE(c.siblingIndex);
        SetField(*controller, "siblingIndex", c.siblingIndex);
        // A new last child in every round pushes the screen off the end; otherwise the case for -1
        // would pass without the screen being moved at all.
        world.CreateObject("Later", &canvasObject->transform());
        controller->ShowUI();
        // Read after the new child was added, so it is the index the screen must have when it
        // comes last.
        const int last = canvasObject->transform().childCount() - 1;
        EXPECT_EQ(controller->model()->transform().GetSiblingIndex(), c.expected == -1 ? last : c.expected);
        EXPECT_TRUE(Shown(*controller->model()));
    }
}

TEST_F(MVCUIControllerTest, HideUIHidesAndClearsTheCoverButARunningBlackFadeWritesOn) {
    // A visible cover first, so that hiding has something to clear.
    controller->view()->SetBlackScreenAlpha(0.8f);
    controller->HideUI();
    EXPECT_FALSE(Shown(*controller->model()));
    const engine::Color cover = controller->model()->blackScreen->color;
    EXPECT_EQ(cover, engine::Color(kCoverColor.r, kCoverColor.g, kCoverColor.b, 0.0f));

    controller->ShowUI();
    EXPECT_TRUE(Shown(*controller->model()));
    // The fade applies its first step inside the call: 0.25 s of 1 s gives an alpha of 0.25.
    controller->FadeToBlack(1.0f, 0.0f, 1.0f, [] {});
    EXPECT_EQ(CoverAlpha(), 0.25f);
    controller->HideUI();
    EXPECT_EQ(CoverAlpha(), 0.0f);
    // The fade keeps its own elapsed time and does not read the cover, so its next write is 0.5 as
    // if the cover had never been cleared.
    Frame();
    EXPECT_EQ(CoverAlpha(), 0.5f);
}

TEST_F(MVCUIControllerTest, ViewAlphaOperationsEaseFromTheCurrentValueAndKeepTheCoverColour) {
    FrameView& view = *controller->view();
    view.SetModelGroupAlpha(0.0f);
    // The arguments are elapsed time, duration and target. The step covers that fraction of the
    // distance still left: from 0 halfway to 1 is 0.5, and the same call again goes from 0.5 to
    // 0.75.
    view.FadeLerpUI(0.5f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(ScreenAlpha(), 0.5f);
    view.FadeLerpUI(0.5f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(ScreenAlpha(), 0.75f);
    view.FadeLerpUI(3.0f, 1.0f, 0.1f);  // fraction clamped to 1
    EXPECT_FLOAT_EQ(ScreenAlpha(), 0.1f);
    // A duration of zero must not be divided by; the target is applied directly.
    view.FadeLerpUI(0.0f, 0.0f, 0.6f);  // no time to fade over
    EXPECT_FLOAT_EQ(ScreenAlpha(), 0.6f);

    view.SetBlackScreenAlpha(1.0f);
    // A quarter of the way from 1 to 0 leaves 0.75.
    view.FadeLerpBlackScreen(0.25f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(CoverAlpha(), 0.75f);
    const engine::Color cover = controller->model()->blackScreen->color;
    // Alpha is set to 1 for the comparison, so that it checks the colour channels apart from the
    // fade.
    EXPECT_EQ(engine::Color(cover.r, cover.g, cover.b, 1.0f), kCoverColor);

    world.CreateObject("Later", &canvasObject->transform());
    view.MakeLastSibling();
    EXPECT_EQ(&canvasObject->transform().children().back()->sceneObject(), &controller->model()->sceneObject());
}

TEST_F(MVCUIControllerTest, FadeAppliesOneStepPerFrameThenTheTargetAgainAndTheCallback) {
    for (const FadeTarget& target : Targets()) {
        SCOPED_TRACE(target.name);
        int calls = 0;
        // The callback holds a reference to a local of this round, so the fade has to end within
        // the round, which it does in its fifth frame.
        target.start(*controller, 1.0f, 0.0f, 1.0f, [&] { ++calls; });
        EXPECT_EQ(target.read(*this), 0.25f);  // already one frame in
        // Each frame writes again: poke the alpha before it to see the write.
        for (float expected : {0.5f, 0.75f, 1.0f, 1.0f, 1.0f}) {
            EXPECT_EQ(calls, 0);
            // No fade step produces -1, so a frame that wrote nothing would be noticed. It also
            // shows that a step follows from the start alpha and the elapsed time: easing from -1
            // halfway to 1 would give 0, not 0.5.
            target.write(*this, -1.0f);
            Frame();
            EXPECT_EQ(target.read(*this), expected);
        }
        // The start and three frames reach 1.0, two more frames write 1.0 again, and the callback
        // comes in the last of these.
        EXPECT_EQ(calls, 1);  // in the fifth frame after the start, after the last write
        target.write(*this, -1.0f);
        Frame(3);
        EXPECT_EQ(target.read(*this), -1.0f);  // ended
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(MVCUIControllerTest, FadeOfNoTimeAppliesTheTargetAtOnceAndCallsBackNextFrame) {
    for (const FadeTarget& target : Targets()) {
        SCOPED_TRACE(target.name);
        int calls = 0;
        target.start(*controller, 0.0f, 0.0f, 1.0f, [&] { ++calls; });
        EXPECT_EQ(target.read(*this), 1.0f);
        // Even a fade of no time does not call back from inside the starting call, so a caller can
        // finish its own work first.
        EXPECT_EQ(calls, 0);
        Frame();
        EXPECT_EQ(calls, 1);
        Frame(2);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(MVCUIControllerTest, FadeToBlackStopsTheRunningBlackFadeWhoseCallbackIsNeverCalled) {
    int first = 0;
    int second = 0;
    controller->FadeToBlack(1.0f, 0.0f, 1.0f, [&] { ++first; });
    Frame();
    EXPECT_EQ(CoverAlpha(), 0.5f);
    // The first fade has brought the cover to 0.5. Had the new one begun from there, its first
    // step would give 0.375 instead of 0.75.
    controller->FadeToBlack(1.0f, 1.0f, 0.0f, [&] { ++second; });
    EXPECT_EQ(CoverAlpha(), 0.75f);  // from its own start alpha
    // Ten frames are 2.5 s, long enough for either fade to have finished, so a count of zero means
    // the first one was really stopped.
    Frame(10);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(CoverAlpha(), 0.0f);
}

TEST_F(MVCUIControllerTest, FadeOutFromBlackStartsFromFullCoverWhateverTheCoverShows) {
    SetCoverAlpha(0.3f);
    int calls = 0;
    controller->FadeOutFromBlack(1.0f, [&] { ++calls; });
    // One quarter down from full cover; starting from the 0.3 on screen would give 0.225.
    EXPECT_EQ(CoverAlpha(), 0.75f);
    Frame(5);
    EXPECT_EQ(CoverAlpha(), 0.0f);
    EXPECT_EQ(calls, 1);
}

// Unlike FadeToBlack, FadeUI does not stop a fade that is already running: both write the same
// alpha until the shorter one ends, and both callbacks are called.
TEST_F(MVCUIControllerTest, TwoScreenFadesBothRunToTheirEnd) {
    int first = 0;
    int second = 0;
    controller->FadeUI(0.5f, 0.0f, 1.0f, [&] { ++first; });
    controller->FadeUI(1.0f, 1.0f, 0.0f, [&] { ++second; });
    Frame(10);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(ScreenAlpha(), 0.0f);  // the longer one wrote last
}

TEST_F(MVCUIControllerTest, FadeWithoutAFunctionLogsAnErrorWhenItEnds) {
    // An empty function is accepted at the start. Its absence is reported at the end of the fade,
    // so the log is still clean before the next frame.
    controller->FadeUI(0.0f, 0.0f, 1.0f, {});
    controller->FadeToBlack(0.0f, 0.0f, 1.0f, nullptr);
    EXPECT_EQ(LogLines(engine::LogLevel::Error, "without a PostFadeFunction"), 0u);
    Frame();
    EXPECT_EQ(LogLines(engine::LogLevel::Error, "ui_test.FrameController: a fade ended without a PostFadeFunction"),
              2u);
    // The missing function does not hold back the fade itself: both targets have been applied.
    EXPECT_EQ(ScreenAlpha(), 1.0f);
    EXPECT_EQ(CoverAlpha(), 1.0f);
}

TEST_F(MVCUIControllerTest, SetParentMovesTheScreenKeepingItsLocalPlacement) {
    SceneObject& holder = world.CreateObject("Holder");
    // The offset tells the two ways of moving apart: keeping the world position instead would
    // change the local one by 100.
    holder.transform().SetPosition({100, 0, 0});
    const engine::Vector3 local = controller->model()->transform().localPosition();
    controller->SetParent(holder.transform());
    EXPECT_EQ(controller->model()->transform().parent(), &holder.transform());
    EXPECT_EQ(controller->model()->transform().localPosition(), local);
}

TEST_F(MVCUIControllerTest, DestroyRemovesTheViewAndItsModelCopyAtTheEndOfTheFrame) {
    // Refs turn empty when their object goes, which raw pointers could not show.
    engine::Ref<FrameView> view = controller->view();
    engine::Ref<FrameModel> model = controller->model();
    view->Destroy();
    // Destroy waits for the end of the frame, so the view can still be used until then.
    EXPECT_TRUE(view);
    Frame();
    EXPECT_FALSE(view);
    EXPECT_FALSE(model);

    // A view whose model copy is already gone removes only itself.
    FrameView::Create(canvas, modelTemplate);
    FrameModel* copy = canvasObject->transform().children().back()->sceneObject().GetComponent<FrameModel>();
    // The first view is gone by now, so the search can only find the one just created.
    engine::Ref<FrameView> second = world.FindFirstActive<FrameView>();
    world.DestroyImmediate(copy->sceneObject());
    // The view must cope with a model that has already gone; the empty log at the end shows that
    // this counts as a normal case.
    second->Destroy();
    Frame();
    EXPECT_FALSE(second);
    EXPECT_EQ(log.records().size(), 0u);
    EXPECT_EQ(controller->view(), nullptr);  // the controller's reference reads as empty too
}

}  // namespace ui_test
