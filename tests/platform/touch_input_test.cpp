// Fingers and the mouse as the browser reports them, turned into the game's pointer events:
// one pointer per finger, lifts that cancel or go missing, through the letterbox.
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

TEST(TouchInput, TouchesThatAreCancelledMissingOrUnreportedStillEndTheirPointer) {
    TouchInput input(kW, kH);
    input.SetLetterbox(Letterbox::Fit(1080, 1920, kW, kH));

    // A cancelled touch ends where it last was, as a cancel (no lift: no tap).
    input.FingerDown(1, {100, 1820});
    input.FingerMove(1, {150, 1820});
    input.FingerCancel(1);
    // A lift at a point the finger never reported moving to: the move comes first.
    input.FingerDown(2, {500, 920});
    input.FingerUp(2, {520, 920});
    // A finger that goes down again without its end: cancelled, then pressed anew.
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
    ExpectEvent(e[2], Kind::Cancel, 0, 150, 100);
    ExpectEvent(e[3], Kind::Down, 0, 500, 1000);
    ExpectEvent(e[4], Kind::Move, 0, 520, 1000);
    ExpectEvent(e[5], Kind::Up, 0, 520, 1000);
    ExpectEvent(e[6], Kind::Down, 0, 10, 10);
    ExpectEvent(e[7], Kind::Cancel, 0, 10, 10);
    ExpectEvent(e[8], Kind::Down, 0, 20, 10);

    // Hiding the page cancels every finger, the mouse included.
    input.FingerDown(TouchInput::kMouseFinger, {300, 1620});
    input.LiftAll();
    const auto lifted = Drain(input);
    ASSERT_EQ(lifted.size(), 3u);
    ExpectEvent(lifted[1], Kind::Cancel, 0, 20, 10);
    ExpectEvent(lifted[2], Kind::Cancel, 1, 300, 300);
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
