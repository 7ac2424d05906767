// Buttons: clicks through the pointer events, what stops a click, and click listeners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/ui_screen_fixture.h"

using namespace engine;

namespace {

std::vector<std::string> g_clicks;

// The shape of a screen view's listener interface, implemented by a controller.
class IStartListener {
public:
    virtual ~IStartListener() = default;
    virtual void OnPlayButton() = 0;
};

class Base {
public:
    virtual ~Base() = default;
    int padding = 0;  // so that the interface does not sit at the start of the object
};

class Controller : public Base, public IStartListener {
public:
    explicit Controller(std::string name) : m_name(std::move(name)) {}
    void OnPlayButton() override { g_clicks.push_back(m_name + ".play"); }
    void OnOther() { g_clicks.push_back(m_name + ".other"); }

private:
    std::string m_name;
};

class ButtonTest : public ui_test::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        g_clicks.clear();
        SceneObject& o = AddImage("Play", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}}).sceneObject();
        button = o.AddComponent<Button>();
        // The label on top is what the pointer hits; the click still finds the button.
        SceneObject& label = world.CreateObject("Label", &o.transform());
        label.AddComponent<Text>()->text = "PLAY";
        label.GetComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
        label.GetComponent<RectTransform>()->SetSizeDelta({0, 0});
        button->AddListener<&IStartListener::OnPlayButton>(&controller);
    }
    void Tap(Vector2 at) {
        events.PointerDown(0, at);
        events.PointerUp(0, at);
        Step();
    }

    Button* button = nullptr;
    Controller controller{"c"};
};

}  // namespace

TEST_F(ButtonTest, PressAndReleaseOnTheButtonClicks) {
    Tap({540, 960});
    EXPECT_EQ(g_clicks, std::vector<std::string>{"c.play"});
    // A press that moves within the threshold still clicks.
    events.PointerDown(0, {540, 960});
    events.PointerMove(0, {546, 968});
    events.PointerUp(0, {546, 968});
    Step();
    EXPECT_EQ(g_clicks.size(), 2u);
}

TEST_F(ButtonTest, NoClickAfterADragOrAReleaseElsewhere) {
    events.PointerDown(0, {540, 960});
    events.PointerMove(0, {600, 960});  // past the threshold: a drag, even back on the button
    events.PointerMove(0, {540, 960});
    events.PointerUp(0, {540, 960});
    Step();
    events.PointerDown(0, {540, 960});
    events.PointerUp(0, {900, 960});  // released off the button
    Step();
    Tap({100, 100});  // never on the button
    EXPECT_TRUE(g_clicks.empty());
}

TEST_F(ButtonTest, ANonInteractableButtonDoesNotClickButStillCatchesThePointer) {
    struct Case {
        const char* name;
        void (*off)(Button&);
        void (*on)(Button&);
    };
    const Case cases[] = {
        {"own flag", [](Button& b) { b.interactable = false; }, [](Button& b) { b.interactable = true; }},
        {"canvas group", [](Button& b) { b.sceneObject().AddComponent<CanvasGroup>()->interactable = false; },
         [](Button& b) { b.world().DestroyImmediate(*b.GetComponent<CanvasGroup>()); }},
        {"disabled", [](Button& b) { b.SetEnabled(false); }, [](Button& b) { b.SetEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.off(*button);
        Tap({540, 960});
        EXPECT_FALSE(button->Press());
        EXPECT_TRUE(g_clicks.empty());
        EXPECT_EQ(events.Raycast(world, {540, 960})->sceneObject().name(), "Label");
        c.on(*button);
    }
    // Pressing from code (input replay) clicks like the pointer.
    EXPECT_TRUE(button->Press());
    EXPECT_EQ(g_clicks, std::vector<std::string>{"c.play"});
}

TEST_F(ButtonTest, ListenersAreAddedAndRemoved) {
    Controller second{"d"};
    button->onClick.Subscribe<&Controller::OnOther>(&second);
    button->AddListener<&IStartListener::OnPlayButton>(&second);
    Tap({540, 960});
    EXPECT_EQ(g_clicks, (std::vector<std::string>{"c.play", "d.other", "d.play"}));

    // An interface operation added through the class comes off through the interface too.
    g_clicks.clear();
    IStartListener* asInterface = &controller;
    button->RemoveListener<&IStartListener::OnPlayButton>(asInterface);
    button->onClick.Unsubscribe<&Controller::OnOther>(&second);
    button->RemoveListener<&IStartListener::OnPlayButton>(&controller);  // no longer there: nothing
    Tap({540, 960});
    EXPECT_EQ(g_clicks, std::vector<std::string>{"d.play"});

    g_clicks.clear();
    button->RemoveAllListeners();
    Tap({540, 960});
    EXPECT_TRUE(g_clicks.empty());
    EXPECT_EQ(button->onClick.Count(), 0u);
}
