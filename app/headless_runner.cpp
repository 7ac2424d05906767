/*
 * Steps a GameSession until it is done and captures pictures of its world on the way when the
 * options ask for them. One OffscreenCapture serves both the screenshot and the numbered frames,
 * sized from the engine's screen once the session exists. Pictures still owed are taken after the
 * loop, before the session quits and its summary is returned.
 */
#include "app/headless_runner.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "app/game_session.h"
#include "app/offscreen_capture.h"
#include "engine/render/screen.h"
#include "engine/services/log.h"

namespace app {

namespace {

// "frame_00012.png": numbered so that a folder lists in time order.
std::filesystem::path FramePath(const std::filesystem::path& p_dir, int p_index) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05d.png", p_index);
    return p_dir / name;
}

}  // namespace

RunSummary RunHeadless(const Options& p_options) {
    GameSession session(p_options);
    std::optional<OffscreenCapture> capture;
    if (p_options.screenshot || p_options.framesDir) capture.emplace(engine::Screen::width(), engine::Screen::height());
    if (p_options.framesDir) {
        std::error_code error;
        std::filesystem::create_directories(*p_options.framesDir, error);
        if (error)
            engine::Log::Error("cannot make the frames folder " + p_options.framesDir->string() + ": " +
                                   error.message(),
                               "HeadlessRunner");
    }
    bool captured = false;
    int frames = 0;
    const float dt = 1.0f / static_cast<float>(p_options.fps);
    // Only the frames asked for are drawn: one every framesEvery simulated seconds, from the first.
    const auto frameDue = [&] {
        // Half a step of slack absorbs rounding in the summed time. With framesEvery 0.5 at 60
        // fps, the picture with index 2 is due at 1.0 s and is taken once the time reaches about
        // 0.992 s.
        return p_options.framesDir &&
               session.world().timeAsDouble() + dt * 0.5 >= p_options.framesEvery * static_cast<double>(frames);
    };
    while (!session.Done()) {
        session.Step(dt);
        if (capture && !captured && p_options.screenshot && p_options.screenshotAt > 0 &&
            session.world().timeAsDouble() + dt * 0.5 >= p_options.screenshotAt) {
            capture->Capture(session.world(), *p_options.screenshot);
            captured = true;
        }
        if (capture && frameDue()) capture->Capture(session.world(), FramePath(*p_options.framesDir, frames++));
    }
    // Reached when no time above 0 was given or the play ended before it; the picture then shows
    // the final state.
    if (capture && p_options.screenshot && !captured) capture->Capture(session.world(), *p_options.screenshot);
    // The final state gets a numbered frame too, whether or not one was due.
    if (capture && p_options.framesDir) capture->Capture(session.world(), FramePath(*p_options.framesDir, frames++));
    session.Quit();
    return session.Summary();
}

}  // namespace app
