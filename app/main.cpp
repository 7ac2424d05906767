// hairwhip: the game. The window build comes later; until then every run is headless and prints
// its summary.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/content_check.h"
#include "app/game_level.h"
#include "app/headless_runner.h"
#include "app/level_layout.h"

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
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hairwhip: %s\n", e.what());
        return 1;
    }
    return 0;
}
