// InputRecorder: what it writes reads back as the same script, every finger and frame included.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/input_recorder.h"
#include "app/input_script.h"

namespace {

TEST(InputRecorder, WhatItWritesReadsBackAsTheSamePlay) {
    app::InputRecorder rec;
    rec.Press(0.0, "StartButton");
    rec.Frame(0.02f);
    rec.Down(0.1, 0, {540.5f, 700.25f});
    rec.Down(0.1, 1, {100.0f, 1800.0f});  // a second finger, same time
    rec.Frame(0.0166f);
    rec.Move(0.2, 1, {-20.125f, 3.0f});
    rec.Move(0.2, 0, {0.1f, 0.0f});
    rec.Frame(0.0171f);
    rec.Up(0.3, 1);
    rec.Down(0.35, 9, {1.0f, 2.0f});  // the last pointer there is
    rec.Up(0.4, 0);
    rec.Frame(1.0f / 3.0f);
    rec.Quit(0.5);
    rec.Quit(0.5);                                         // one quit, however often the play ends
    rec.Down(0.6, app::InputRecorder::kPointers, {0, 0});  // no such pointer: not written

    const app::InputScript back = app::ParseInputScript(nlohmann::json::parse(rec.ToJson()), "recording");
    const app::InputScript& wrote = rec.script();
    ASSERT_EQ(back.events.size(), 9u);
    ASSERT_EQ(back.events.size(), wrote.events.size());
    for (std::size_t i = 0; i < back.events.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i));
        const app::InputEvent& a = wrote.events[i];
        const app::InputEvent& b = back.events[i];
        EXPECT_EQ(b.time, a.time);
        EXPECT_EQ(b.kind, a.kind);
        EXPECT_EQ(b.pointer, a.pointer) << "a finger replays as another";
        EXPECT_EQ(b.value.x, a.value.x);
        EXPECT_EQ(b.value.y, a.value.y);
        EXPECT_EQ(b.button, a.button);
    }
    EXPECT_EQ(back.events[2].pointer, 1);
    EXPECT_EQ(back.events[6].pointer, 9);
    EXPECT_EQ(back.events.back().kind, app::InputEvent::Kind::Quit);
    // Frame times come back bit for bit, so a replay steps the world as the play did.
    EXPECT_EQ(back.frameTimes, (std::vector<float>{0.02f, 0.0166f, 0.0171f, 1.0f / 3.0f}));
}

}  // namespace
