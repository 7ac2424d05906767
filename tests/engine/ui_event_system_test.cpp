// Pointer events through the frame loop: order, positions and deltas, the drag threshold,
// routing to the topmost graphic and up its parents, release to the press target, and several
// pointers at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/field_traits.h"
#include "engine/scene/method_table.h"
#include "tests/engine/ui_screen_fixture.h"

using namespace engine;
using ui_test::RectSpec;

namespace {

// Checks how queued pointer events reach components. Tests queue presses, moves and releases on
// the event system, run a frame with Step(), and then read what the handlers wrote to g_received.
// Nothing is delivered before that step, so the order is to queue, step and compare. The small
// components below differ in which handler interfaces they implement, which shows for each event
// where the search up the parents stops. The record is shared by all tests, so SetUp() clears it,
// and tests with several rounds clear it between them.
struct Received {
    std::string what;  // "<object>.<event>"
    int pointerId;
    Vector2 position;
    Vector2 delta;
    bool dragging;
};
// Global because the world creates the components, and their handlers have no link to the fixture.
std::vector<Received> g_received;

// Copies the name and the values out, so an entry keeps what the handler saw even when the event
// data changes or the object is destroyed later.
void Record(const Component& c, const char* what, const PointerEventData& e) {
    g_received.push_back({c.sceneObject().name() + "." + what, e.pointerId, e.position, e.delta, e.dragging});
}

// Handles all the events tested here, so whatever reaches its object shows up in the record.
class Recorder : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
    ENGINE_COMPONENT(Recorder, Behaviour)
public:
    void OnPointerDown(PointerEventData& e) override { Record(*this, "down", e); }
    void OnPointerUp(PointerEventData& e) override { Record(*this, "up", e); }
    void OnPointerClick(PointerEventData& e) override { Record(*this, "click", e); }
    void OnBeginDrag(PointerEventData& e) override { Record(*this, "begin", e); }
    void OnDrag(PointerEventData& e) override { Record(*this, "drag", e); }
    void OnEndDrag(PointerEventData& e) override { Record(*this, "end", e); }
};
ENGINE_DEFINE_COMPONENT(Recorder, "UiTest.Recorder")
void Recorder::Reflect(TypeBuilder<Recorder>&) {}

// Has no drag or click handler: a drag that starts on it is offered to its parents, and a release
// on it records no click.
class PressOnly : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
    ENGINE_COMPONENT(PressOnly, Behaviour)
public:
    void OnPointerDown(PointerEventData& e) override { Record(*this, "down", e); }
    void OnPointerUp(PointerEventData& e) override { Record(*this, "up", e); }
};
ENGINE_DEFINE_COMPONENT(PressOnly, "UiTest.PressOnly")
void PressOnly::Reflect(TypeBuilder<PressOnly>&) {}

// Implements neither begin nor end, so a drag routed here leaves only "drag" entries.
class DragOnly : public Behaviour, public IDragHandler {
    ENGINE_COMPONENT(DragOnly, Behaviour)
public:
    void OnDrag(PointerEventData& e) override { Record(*this, "drag", e); }
};
ENGINE_DEFINE_COMPONENT(DragOnly, "UiTest.DragOnly")
void DragOnly::Reflect(TypeBuilder<DragOnly>&) {}

// Changes the world from inside its handlers.
class Meddler : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
    ENGINE_COMPONENT(Meddler, Behaviour)
public:
    // Off, the handler only queues a release; on, it also destroys its own object during delivery.
    bool destroyOnDown = false;
    void OnPointerDown(PointerEventData& e) override {
        Record(*this, "down", e);
        // Queues the release of the very pointer whose press is being handled.
        world().GetSystem<EventSystem>().PointerUp(e.pointerId, e.position);
        // Must stay the last statement: the object takes this component with it, so no member may
        // be used afterwards.
        if (destroyOnDown) world().DestroyImmediate(sceneObject());
    }
    void OnPointerUp(PointerEventData& e) override { Record(*this, "up", e); }
};
ENGINE_DEFINE_COMPONENT(Meddler, "UiTest.Meddler")
void Meddler::Reflect(TypeBuilder<Meddler>&) {}

class EventSystemTest : public ui_test::ScreenFixture {
protected:
    void SetUp() override {
        // The base builds the world and the canvas that the helpers need, so it runs first.
        ScreenFixture::SetUp();
        g_received.clear();
    }
    // The image makes the object something the pointer can hit, and the Recorder gives it
    // handlers; a surface needs both.
    SceneObject& Surface(const std::string& name, const RectSpec& spec = ui_test::FullScreen(),
                         SceneObject* parent = nullptr) {
        SceneObject& o = AddImage(name, spec, parent).sceneObject();
        o.AddComponent<Recorder>();
        return o;
    }
    // Names only. Positions, deltas and pointer ids are checked on g_received itself.
    static std::vector<std::string> Log() {
        std::vector<std::string> out;
        for (const Received& r : g_received) out.push_back(r.what);
        return out;
    }
};

using Names = std::vector<std::string>;

// The anchors span the area and the size adds nothing, so on the 1080 wide screen the halves meet
// at x = 540.
const RectSpec kLeftHalf{{0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
const RectSpec kRightHalf{{0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};

}  // namespace

TEST_F(EventSystemTest, DownDragUpArriveInOrderWithPositionsAndPerEventDeltas) {
    Surface("Surface");
    events.PointerDown(0, {100, 100});
    events.PointerMove(0, {104, 103});  // 5 px from the press: below the threshold
    // Its delta is (8, -3), counted from the last move at (104, 103) and not from the press. The
    // first move of (4, 3) is never reported.
    events.PointerMove(0, {112, 100});  // 12 px: the drag begins with this move
    events.PointerMove(0, {130, 110});
    events.PointerUp(0, {131, 110});
    EXPECT_TRUE(g_received.empty());  // nothing before the frame's input phase
    Step();

    // The first drag comes with the same move as the begin. The release adds no drag of its own,
    // arrives before the end, and gives no click after a drag.
    EXPECT_EQ(Log(),
              (Names{"Surface.down", "Surface.begin", "Surface.drag", "Surface.drag", "Surface.up", "Surface.end"}));
    struct Expected {
        Vector2 position, delta;
        bool dragging;
    };
    // The up and the end both still carry dragging = true, and the delta (1, 0) from the last move
    // to the release.
    const Expected expected[] = {
        {{100, 100}, {0, 0}, false},  {{112, 100}, {8, -3}, true}, {{112, 100}, {8, -3}, true},
        {{130, 110}, {18, 10}, true}, {{131, 110}, {1, 0}, true},  {{131, 110}, {1, 0}, true},
    };
    // Stops the test on a mismatch, since the loop indexes both lists by the same count.
    ASSERT_EQ(g_received.size(), std::size(expected));
    for (std::size_t i = 0; i < g_received.size(); ++i) {
        SCOPED_TRACE(g_received[i].what + " #" + std::to_string(i));
        EXPECT_EQ(g_received[i].position, expected[i].position);
        EXPECT_EQ(g_received[i].delta, expected[i].delta);
        EXPECT_EQ(g_received[i].dragging, expected[i].dragging);
        EXPECT_EQ(g_received[i].pointerId, 0);
    }
    EXPECT_FALSE(events.IsPointerDown(0));
}

TEST_F(EventSystemTest, DragStartsOnlyBeyondTheThreshold) {
    Surface("Surface");
    struct Case {
        float threshold;
        Vector2 move;
        bool drags;
    };
    // The straight distance counts, not the larger axis: (20, 20) is about 28.3 and stays under
    // 30, while (30, 1) is about 30.02 and passes. With threshold 0, half a pixel is already a
    // drag.
    const Case cases[] = {
        {10, {10, 0}, false},    {10, {6, 8}, false},  // exactly 10 px is not more than 10
        {10, {0, -10.5f}, true}, {30, {20, 20}, false}, {30, {30, 1}, true}, {0, {0.5f, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("threshold " + std::to_string(c.threshold) + ", move (" + std::to_string(c.move.x) + ", " +
                     std::to_string(c.move.y) + ")");
        g_received.clear();
        events.dragThreshold = c.threshold;
        events.PointerDown(3, {500, 500});
        events.PointerMove(3, Vector2(500, 500) + c.move);
        events.PointerUp(3, Vector2(500, 500) + c.move);
        Step();
        // A press ends either in a drag or in a click, not in both.
        if (c.drags)
            EXPECT_EQ(Log(), (Names{"Surface.down", "Surface.begin", "Surface.drag", "Surface.up", "Surface.end"}));
        else
            EXPECT_EQ(Log(), (Names{"Surface.down", "Surface.up", "Surface.click"}));
    }
}

TEST_F(EventSystemTest, TheTopmostGraphicTakesThePress) {
    SceneObject& back = Surface("Back");
    // The child covers the lower three quarters, up to y = 1440, so the press at 1500 passes above
    // it.
    Surface("BackChild", {{0, 0}, {1, 0.75f}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, &back);  // after Back, before Front
    Surface("Front", kLeftHalf);
    SceneObject& other = world.CreateObject("Overlay");
    other.AddComponent<Canvas>()->sortingOrder = 1;
    // Centred at (540, 960 - 700 = 260) and 200 units wide and high, so pointer 3 presses its
    // middle.
    Surface("Popup", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -700}, {200, 200}}, &other);

    events.PointerDown(0, {270, 960});   // Front covers BackChild here
    events.PointerDown(1, {810, 960});   // right half: BackChild over Back
    events.PointerDown(2, {810, 1500});  // above BackChild: Back alone
    events.PointerDown(3, {540, 260});   // the overlay canvas draws over everything
    Step();
    // Four pointers go down in one frame. Each finds its own target, and the downs arrive in the
    // order they were queued.
    EXPECT_EQ(Log(), (Names{"Front.down", "BackChild.down", "Back.down", "Popup.down"}));
    // A raycast can also be asked for directly. It returns the graphic that was hit, not the
    // component that handles the event.
    EXPECT_EQ(events.Raycast(world, {540, 260}), other.transform().GetChild(0)->sceneObject().GetComponent<Graphic>());
}

TEST_F(EventSystemTest, HandlersAreFoundUpTheParents) {
    SceneObject& grand = AddRect("Grand", ui_test::FullScreen());
    // Sits two levels above the leaf, so a drag must pass the parent, which handles no drags, to
    // get here.
    grand.AddComponent<DragOnly>();
    SceneObject& parent = AddRect("Parent", ui_test::FullScreen(), &grand);
    parent.AddComponent<PressOnly>();
    SceneObject& leaf = AddImage("Leaf", kLeftHalf, &parent).sceneObject();
    AddImage("Handled", kRightHalf, &parent).sceneObject().AddComponent<Recorder>();

    events.PointerDown(0, {100, 100});  // over Leaf, which handles nothing itself
    // 50 px is past the threshold, so this becomes a drag.
    events.PointerMove(0, {150, 100});
    events.PointerUp(0, {150, 100});
    events.PointerDown(1, {900, 100});  // the nearest handler wins over the parent's
    events.PointerUp(1, {900, 100});
    Step();
    // Press and drag are looked up separately: one pointer presses Parent and drags Grand. Grand
    // has no begin or end handler, and those events leave no entry.
    EXPECT_EQ(Log(), (Names{"Parent.down", "Grand.drag", "Parent.up", "Handled.down", "Handled.up", "Handled.click"}));

    // A disabled handler does not count: the search goes on above it.
    g_received.clear();
    parent.GetComponent<PressOnly>()->SetEnabled(false);
    // Now Leaf has a handler too, but a disabled one, so the search has to pass both it and
    // Parent.
    leaf.AddComponent<PressOnly>()->SetEnabled(false);
    events.PointerDown(0, {100, 100});
    events.PointerUp(0, {100, 100});
    Step();
    // Above the two disabled handlers there is only Grand, which takes drags and no presses.
    EXPECT_TRUE(g_received.empty());
}

TEST_F(EventSystemTest, GraphicsThatTakeNoRaycastsLetThePointerThrough) {
    Surface("Below");
    SceneObject& group = AddRect("Group", ui_test::FullScreen());
    SceneObject& cover = Surface("Cover", ui_test::FullScreen(), &group);
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas capture nothing and get the two objects as
        // arguments.
        void (*setUp)(SceneObject& group, SceneObject& cover);
    };
    const Case cases[] = {
        {"raycastTarget off", [](SceneObject&, SceneObject& c) { c.GetComponent<Image>()->raycastTarget = false; }},
        {"group blocks no raycasts",
         [](SceneObject& g, SceneObject&) { g.AddComponent<CanvasGroup>()->blocksRaycasts = false; }},
        {"inactive", [](SceneObject&, SceneObject& c) { c.SetActive(false); }},
        {"graphic disabled", [](SceneObject&, SceneObject& c) { c.GetComponent<Image>()->SetEnabled(false); }},
    };
    // A first tap with nothing changed shows that Cover is on top. Without it the cases below
    // would also pass if Cover never took a press.
    events.PointerDown(0, {540, 960});
    events.PointerUp(0, {540, 960});
    Step();
    EXPECT_EQ(Log().front(), "Cover.down");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_received.clear();
        c.setUp(group, cover);
        events.PointerDown(0, {540, 960});
        events.PointerUp(0, {540, 960});
        Step();
        EXPECT_EQ(Log(), (Names{"Below.down", "Below.up", "Below.click"}));
        // Put the cover back for the next case.
        cover.SetActive(true);
        cover.GetComponent<Image>()->SetEnabled(true);
        cover.GetComponent<Image>()->raycastTarget = true;
        // Only one case adds a group. It is destroyed at once, so that the next case does not
        // start with it still blocking.
        if (auto* g = group.GetComponent<CanvasGroup>()) world.DestroyImmediate(*g);
    }
}

TEST_F(EventSystemTest, TheReleaseGoesToThePressTargetEvenOffIt) {
    Surface("Left", kLeftHalf);
    Surface("Right", kRightHalf);
    events.dragThreshold = 5000;  // no drag, so only the place of release differs
    events.PointerDown(0, {200, 900});
    events.PointerMove(0, {900, 900});
    events.PointerUp(0, {900, 900});
    Step();
    // Right gets nothing although the pointer was lifted over it, and Left gets no click because
    // the release was not on it.
    EXPECT_EQ(Log(), (Names{"Left.down", "Left.up"}));
    // The handler is told where the pointer really is, even outside its own graphic.
    EXPECT_EQ(g_received.back().position, Vector2(900, 900));

    // Coming back over the press target before the release still clicks.
    g_received.clear();
    events.PointerDown(0, {200, 900});
    events.PointerMove(0, {900, 900});
    events.PointerMove(0, {250, 900});
    events.PointerUp(0, {250, 900});
    Step();
    // The way between does not matter while no drag has begun: press and release are both on Left.
    EXPECT_EQ(Log(), (Names{"Left.down", "Left.up", "Left.click"}));
}

TEST_F(EventSystemTest, PointersAreIndependent) {
    Surface("Left", kLeftHalf);
    Surface("Right", kRightHalf);
    // The two pointers' events are interleaved on purpose, so state shared between them would show
    // up in the targets or the deltas.
    events.PointerDown(0, {100, 500});
    events.PointerDown(1, {900, 500});
    events.PointerMove(0, {100, 530});
    events.PointerMove(1, {880, 500});
    events.PointerMove(0, {100, 540});
    events.PointerUp(1, {880, 500});
    Step();
    EXPECT_TRUE(events.IsPointerDown(0));
    EXPECT_FALSE(events.IsPointerDown(1));
    // The press and the drag of pointer 0 last across the frame, so its up and end still go to
    // Left.
    events.PointerUp(0, {100, 540});
    Step();

    EXPECT_EQ(Log(), (Names{"Left.down", "Right.down", "Left.begin", "Left.drag", "Right.begin", "Right.drag",
                            "Left.drag", "Right.up", "Right.end", "Left.up", "Left.end"}));
    // Each delta is counted from the same pointer's last position: the second move of pointer 0
    // gives (0, 10), although pointer 1 moved in between. Both releases are where the pointer
    // already was, so theirs are zero.
    const std::vector<std::pair<int, Vector2>> deltas = {
        {0, {0, 0}},  {1, {0, 0}}, {0, {0, 30}}, {0, {0, 30}}, {1, {-20, 0}}, {1, {-20, 0}},
        {0, {0, 10}}, {1, {0, 0}}, {1, {0, 0}},  {0, {0, 0}},  {0, {0, 0}},
    };
    // The loop reads both lists by index, so a length mismatch must end the test here.
    ASSERT_EQ(g_received.size(), deltas.size());
    for (std::size_t i = 0; i < deltas.size(); ++i) {
        SCOPED_TRACE(g_received[i].what + " #" + std::to_string(i));
        EXPECT_EQ(g_received[i].pointerId, deltas[i].first);
        EXPECT_EQ(g_received[i].delta, deltas[i].second);
    }
}

TEST_F(EventSystemTest, OddSequencesStayConsistent) {
    Surface("Surface");
    // Moves and releases of a pointer that is not down are dropped.
    events.PointerMove(4, {10, 10});
    events.PointerUp(4, {10, 10});
    // A second press of a pointer that is down releases it first, without a click.
    events.PointerDown(0, {100, 100});
    events.PointerMove(0, {100, 150});
    // No release was queued before this, so the up and end of the first press have to be supplied
    // by the event system.
    events.PointerDown(0, {300, 300});
    events.PointerUp(0, {300, 300});
    Step();
    EXPECT_EQ(Log(), (Names{"Surface.down", "Surface.begin", "Surface.drag", "Surface.up", "Surface.end",
                            "Surface.down", "Surface.up", "Surface.click"}));
    // Entry 3 is the up of that implied release. It carries the pointer's last position, not the
    // (300, 300) of the new press.
    EXPECT_EQ(g_received[3].position, Vector2(100, 150));  // released where it was

    // Presses outside every graphic go nowhere.
    g_received.clear();
    // x = -5 lies left of the screen, where even the full-screen surface does not reach.
    events.PointerDown(0, {-5, 100});
    events.PointerUp(0, {-5, 100});
    Step();
    EXPECT_TRUE(g_received.empty());
}

TEST_F(EventSystemTest, HandlersMayQueueEventsAndDestroyTheirTarget) {
    SceneObject& a = AddImage("A", kLeftHalf).sceneObject();
    a.AddComponent<Meddler>();
    SceneObject& b = AddImage("B", kRightHalf).sceneObject();
    // Only B destroys itself; A shows the same sequence with a target that survives.
    b.AddComponent<Meddler>()->destroyOnDown = true;

    events.PointerDown(0, {100, 100});
    events.PointerDown(1, {900, 100});
    Step();
    // The ups queued by the handlers wait for the next frame.
    EXPECT_EQ(Log(), (Names{"A.down", "B.down"}));
    // One from each handler. Because they are held over, a handler that queues an event does not
    // lengthen the frame it runs in.
    EXPECT_EQ(events.queuedCount(), 2u);
    Step();
    // B's object is gone; its pointer's release reaches nobody.
    EXPECT_EQ(Log(), (Names{"A.down", "B.down", "A.up"}));
    // The release is still processed without a target, so the pointer does not stay down after its
    // object is destroyed.
    EXPECT_FALSE(events.IsPointerDown(1));
}
