// hairwhip: the game. With a display (and no --headless) it opens a window and waits for the
// player; otherwise, or when no window can be opened, it plays headless. Either way it prints
// the play's summary at the end. Exit codes: 0 a finished run, 2 a bad command line or a bad
// input or content file, 1 an internal error.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/content_check.h"
#include "app/game_level.h"
#ifdef __EMSCRIPTEN__
#include "app/browser_loop.h"
#endif
#include "app/headless_runner.h"
#include "app/input_script.h"
#include "app/level_layout.h"
#include "app/run_share.h"
#include "app/window_runner.h"
#include "engine/scene/serialization_context.h"

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "hairwhip: %s\n%s", parsed.error.c_str(), app::UsageText().c_str());
        return 2;
    }
    app::Options options = parsed.options;
    if (options.help) {
        std::fputs(app::UsageText().c_str(), stdout);
        return 0;
    }
    if (options.layout) {
        const std::filesystem::path content = options.content.value_or(app::DefaultContentDir());
        const std::filesystem::path out = options.layoutOut.value_or(content / app::kLevelSceneFile);
        try {
            app::WriteLevelScene(content, *options.layout, out);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "hairwhip: %s\n", e.what());
            return 2;
        }
        return 0;
    }
    if (options.share) {
        try {
            std::puts(app::RunToShareText(app::LoadWatchedRun(*options.share)).c_str());
        } catch (const app::InputError& e) {
            std::fprintf(stderr, "hairwhip: %s\n", e.what());
            return 2;
        }
        return 0;
    }
    if (options.checkContent) {
        const auto problems = app::CheckContent(options.content.value_or(app::DefaultContentDir()));
        for (const app::ContentProblem& p : problems) std::fprintf(stderr, "%s\n", p.ToString().c_str());
        if (!problems.empty()) {
            std::fprintf(stderr, "hairwhip: %zu content problem(s)\n", problems.size());
            return 2;
        }
        std::puts("content ok");
        return 0;
    }
#ifdef __EMSCRIPTEN__
    // In a web page (not under node) the browser runs the frames from here on.
    if (!app::RunningUnderNode()) return app::RunInBrowser(options);
    options.headless = true;  // node has no window, whatever DISPLAY says
#endif
    try {
        std::optional<app::RunSummary> played;
        const char* display = std::getenv("DISPLAY");
        if (!options.headless && display && *display) played = app::RunWindow(options);
        if (!played) {
            // No window: a headless play, by the bot unless a script plays.
            options.headless = true;
            if (!options.input) options.autoplay = true;
            played = app::RunHeadless(options);
        }
        const app::RunSummary& summary = *played;
        std::puts(summary.ToJson().c_str());
        if (!summary.saved) std::fputs("hairwhip: the coin total could not be saved\n", stderr);
        if (summary.timeLimitReached)
            std::fprintf(stderr,
                         "hairwhip: the play was cut by the time limit (--max-seconds) at %.2f s, before its end\n",
                         summary.simulatedSeconds);
    } catch (const app::InputError& e) {
        std::fprintf(stderr, "hairwhip: %s\n", e.what());
        return 2;
    } catch (const engine::LoadError& e) {
        std::fprintf(stderr, "hairwhip: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hairwhip: internal error: %s\n", e.what());
        return 1;
    }
    return 0;
}
