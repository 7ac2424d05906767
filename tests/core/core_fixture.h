#pragma once
// A world with the level scene loaded, a quiet log that records every line, an in-memory
// settings store and a seeded random generator, for the game core's tests.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/world.h"
#include "engine/services/log.h"
#include "engine/services/random.h"
#include "engine/services/settings_store.h"

class CoreTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    CoreTest() {
        m_previousStore = engine::SettingsStore::SetCurrent(&store);
        engine::Random::InitState(1234);
        world.CreateScene("Game_Scene");
    }
    ~CoreTest() override { engine::SettingsStore::SetCurrent(m_previousStore); }

    // Steps whole frames until game time has reached `seconds` (within half a frame).
    void RunFor(float seconds) {
        const int frames = static_cast<int>(seconds / kDt + 0.5f);
        for (int i = 0; i < frames; ++i) world.Step(kDt);
    }

    // Number of recorded lines at `level` whose message is exactly `text`.
    std::size_t LinesSaying(engine::LogLevel level, const std::string& text) const {
        std::size_t n = 0;
        for (const auto& r : log.records())
            if (r.level == level && r.message == text) ++n;
        return n;
    }

    engine::MemorySettingsStore store;
    engine::LogCapture log;
    engine::World world;

private:
    engine::SettingsStore* m_previousStore = nullptr;
};
