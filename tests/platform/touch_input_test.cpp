// Fingers and the mouse as the browser reports them, turned into the game's pointer events:
// the letterboxed game screen, one pointer per finger, lifts that cancel or go missing.
#include <gtest/gtest.h>

#include <vector>

#include "platform/touch/letterbox.h"
#include "platform/touch/touch_input.h"

using platform::Letterbox;
using platform::PointerEvent;
using platform::TouchInput;
using Kind = PointerEvent::Kind;

namespace {

constexpr float kW = 1080, kH = 1920;

std::vector<PointerEvent> Drain(TouchInput& p_input) {
    std::vector<PointerEvent> out;
    p_input.Drain([&](const PointerEvent& e) { out.push_back(e); });
    return out;
}

void ExpectEvent(const PointerEvent& p_event, Kind p_kind, int p_pointer, float p_x, float p_y) {
    EXPECT_EQ(p_event.kind, p_kind);
    EXPECT_EQ(p_event.pointer, p_pointer);
    EXPECT_NEAR(p_event.position.x, p_x, 1e-3f);
    EXPECT_NEAR(p_event.position.y, p_y, 1e-3f);
}

}  // namespace

TEST(Letterbox, KeepsTheGameShapeCentredInAnyView) {
    struct Case {
        float viewW, viewH;
        Letterbox expected;
    };
    const Case cases[] = {
        {1080, 1920, {0, 0, 1080, 1920}},      // the game's own shape
        {360, 640, {0, 0, 360, 640}},          // the same shape, smaller
        {412, 915, {0, 91.2778f, 412, 732.4444f}},  // a tall phone: bars above and below
        {1920, 1080, {656.25f, 0, 607.5f, 1080}}, // landscape: bars left and right
        {900, 900, {196.875f, 0, 506.25f, 900}},
    };
    for (const Case& c : cases) {
        const Letterbox box = Letterbox::Fit(c.viewW, c.viewH, kW, kH);
        EXPECT_NEAR(box.left, c.expected.left, 1e-3f) << c.viewW << "x" << c.viewH;
        EXPECT_NEAR(box.top, c.expected.top, 1e-3f) << c.viewW << "x" << c.viewH;
        EXPECT_NEAR(box.width, c.expected.width, 1e-3f) << c.viewW << "x" << c.viewH;
        EXPECT_NEAR(box.height, c.expected.height, 1e-3f) << c.viewW << "x" << c.viewH;
    }
    EXPECT_TRUE(Letterbox::Fit(0, 800, kW, kH).empty());
    EXPECT_TRUE(Letterbox::Fit(800, -1, kW, kH).empty());
}

TEST(Letterbox, MapsViewPointsToGamePixelsFromTheLowerLeft) {
    const Letterbox box = Letterbox::Fit(1920, 1080, kW, kH);  // game rect x 656.25..1263.75
    const struct {
        float x, y, gameX, gameY;
    } cases[] = {
        {656.25f, 0, 0, 1920},       // top-left corner of the game screen
        {1263.75f, 1080, 1080, 0},   // bottom-right
        {960, 540, 540, 960},        // centre
        {0, 540, -1166.6667f, 960},  // in the left bar: outside the game screen, not clamped
    };
    for (const auto& c : cases) {
        const engine::Vector2 p = box.ToGameScreen({c.x, c.y}, kW, kH);
        EXPECT_NEAR(p.x, c.gameX, 1e-2f) << c.x << "," << c.y;
        EXPECT_NEAR(p.y, c.gameY, 1e-2f) << c.x << "," << c.y;
    }
}

TEST(TouchInput, EachFingerIsItsOwnPointerForItsWholeTouch) {
    TouchInput input(kW, kH);
    input.SetLetterbox(Letterbox::Fit(360, 640, kW, kH));  // 3 game pixels per view unit
    input.FingerDown(7001, {100, 600});
    input.FingerDown(7002, {200, 300});
    input.FingerMove(7002, {210, 300});
    input.FingerMove(7001, {90, 590});
    input.FingerUp(7001, {90, 590});
    input.FingerDown(7003, {50, 50});  // takes the lowest free pointer again
    input.FingerMove(7002, {220, 300});
    input.FingerUp(7002, {220, 300});
    input.FingerUp(7003, {50, 50});

    const auto e = Drain(input);
    ASSERT_EQ(e.size(), 9u);
    ExpectEvent(e[0], Kind::Down, 0, 300, 120);
    ExpectEvent(e[1], Kind::Down, 1, 600, 1020);
    ExpectEvent(e[2], Kind::Move, 1, 630, 1020);
    ExpectEvent(e[3], Kind::Move, 0, 270, 150);
    ExpectEvent(e[4], Kind::Up, 0, 270, 150);
    ExpectEvent(e[5], Kind::Down, 0, 150, 1770);
    ExpectEvent(e[6], Kind::Move, 1, 660, 1020);
    ExpectEvent(e[7], Kind::Up, 1, 660, 1020);
    ExpectEvent(e[8], Kind::Up, 0, 150, 1770);
    EXPECT_FALSE(input.anyDown());
    EXPECT_TRUE(Drain(input).empty());
}

TEST(TouchInput, LiftsThatAreCancelledMissingOrUnreportedStillReachTheGame) {
    TouchInput input(kW, kH);
    input.SetLetterbox(Letterbox::Fit(1080, 1920, kW, kH));

    // A cancelled touch lifts where it last was.
    input.FingerDown(1, {100, 1820});
    input.FingerMove(1, {150, 1820});
    input.FingerCancel(1);
    // A lift at a point the finger never reported moving to: the move comes first.
    input.FingerDown(2, {500, 920});
    input.FingerUp(2, {520, 920});
    // A finger that goes down again without its end: lifted, then pressed anew.
    input.FingerDown(3, {10, 1910});
    input.FingerDown(3, {20, 1910});
    // Fingers that are not down are ignored.
    input.FingerMove(99, {1, 1});
    input.FingerUp(99, {1, 1});
    input.FingerCancel(99);

    const auto e = Drain(input);
    ASSERT_EQ(e.size(), 9u);
    ExpectEvent(e[0], Kind::Down, 0, 100, 100);
    ExpectEvent(e[1], Kind::Move, 0, 150, 100);
    ExpectEvent(e[2], Kind::Up, 0, 150, 100);
    ExpectEvent(e[3], Kind::Down, 0, 500, 1000);
    ExpectEvent(e[4], Kind::Move, 0, 520, 1000);
    ExpectEvent(e[5], Kind::Up, 0, 520, 1000);
    ExpectEvent(e[6], Kind::Down, 0, 10, 10);
    ExpectEvent(e[7], Kind::Up, 0, 10, 10);
    ExpectEvent(e[8], Kind::Down, 0, 20, 10);

    // Hiding the page lifts every finger, the mouse included.
    input.FingerDown(TouchInput::kMouseFinger, {300, 1620});
    input.LiftAll();
    const auto lifted = Drain(input);
    ASSERT_EQ(lifted.size(), 3u);
    ExpectEvent(lifted[1], Kind::Up, 0, 20, 10);
    ExpectEvent(lifted[2], Kind::Up, 1, 300, 300);
    EXPECT_FALSE(input.anyDown());
}

TEST(TouchInput, FingersBeyondTheLastPointerAreIgnoredUntilTheyLift) {
    TouchInput input(kW, kH);
    for (int i = 0; i < platform::PointerSlots::kPointers; ++i) input.FingerDown(100 + i, {1, 1});
    input.FingerDown(500, {5, 5});
    input.FingerMove(500, {6, 6});
    input.FingerUp(500, {6, 6});
    EXPECT_EQ(Drain(input).size(), static_cast<std::size_t>(platform::PointerSlots::kPointers));

    input.FingerUp(104, {1, 1});  // frees pointer 4 for the next finger
    input.FingerDown(501, {7, 7});
    const auto e = Drain(input);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[1].kind, Kind::Down);
    EXPECT_EQ(e[1].pointer, 4);
}
