// hairwhip: the game. The window build comes later; until then every run is headless and prints
// its summary. Exit codes: 0 a finished run, 2 a bad command line or a bad input or content
// file, 1 an internal error.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#ifdef __EMSCRIPTEN__
#include "app/browser_loop.h"
#endif
#include "app/headless_runner.h"
#include "app/input_script.h"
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
#ifdef __EMSCRIPTEN__
    // In a web page (not under node) the browser runs the frames from here on.
    if (!app::RunningUnderNode()) return app::RunInBrowser(options);
#endif
    if (!options.headless) {
        const char* display = std::getenv("DISPLAY");
        if (display && *display)
            std::fputs("hairwhip: the window build comes later; playing headless instead\n", stderr);
        options.headless = true;
    }
    if (!options.input) options.autoplay = true;  // headless without a script: the bot plays
    try {
        const app::RunSummary summary = app::RunHeadless(options);
        std::puts(summary.ToJson().c_str());
        if (!summary.saved) std::fputs("hairwhip: the coin total could not be saved\n", stderr);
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
