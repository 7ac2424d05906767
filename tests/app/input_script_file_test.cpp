// Input script files that cannot break a run: each hostile file is a LoadError (the "bad input
// file" kind) naming the file and the place, and is refused fast.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/input_script.h"
#include "engine/scene/serialization_context.h"

namespace fs = std::filesystem;

namespace {

// Puts hostile scripts at one path in turn, loads each and checks how it is refused. A row of the
// table gives either bytes or a special file; LoadInputScript must then throw a LoadError whose
// text holds the path and the row's expected piece, within a set length and time. Deep closes the
// brackets it opens, so that depth alone is wrong with its text.
std::string Deep(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

TEST(InputScriptFile, HostileFilesAreLoadErrorsNamingFileAndPlace) {
    const fs::path dir = fs::temp_directory_path() / ("hw_input_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "run.json";
    struct Case {
        std::string bytes;
        const char* expected;
        // Null means a plain file of bytes; "fifo" makes a pipe, and other text is the target of a
        // symlink.
        const char* device = nullptr;
    };
    // Some numbers would pass after a careless conversion: 4294967296 is 2^32 and wraps to pointer
    // 0 in 32 bits. 1e39 fits a double but not a float. Columns count from 1, so Deep's 65th
    // bracket is column 65.
    const Case cases[] = {
        {Deep(100000), "line 1, column 65: nested deeper than 64 levels"},
        {R"({"events": [{"t": 1e400, "up": true}]})",
         "line 1, column 19: the number 1e400 is beyond the range of a double"},
        {R"({"events": [{"t": 1, "up": true, "pointer": 4294967296}]})",
         "event #0: \"pointer\" must be a whole number from 0 to 9"},
        {R"({"events": [{"t": 1, "up": true, "pointer": 18446744073709551615}]})",
         "\"pointer\" must be a whole number"},
        {R"({"events": [{"t": 1, "up": true, "pointer": 1.5}]})", "\"pointer\" must be a whole number"},
        {R"({"events": [{"t": 1, "down": [1e39, 0]}]})", "event #0: \"down\" must be finite"},
        {R"({"events": [{"t": "soon", "up": true}]})", "event #0 needs a time \"t\""},
        {R"({"events": [{"t": 1, "press": 5}]})", "\"press\" names a button object"},
        {R"({"events": [{"t": 1, "quit": false}]})", "event #0: \"quit\" must be true"},
        {R"({"events": [{"t": 1, "quit": true, "up": true}]})",
         "event #0 needs exactly one of down, drag, up, cancel, press, quit"},
        {"", "not valid JSON: line 1, column 1"},
        {R"({"events": [{"t": 1, "do)", "not valid JSON: line 1, column 2"},
        {"", "it is a device, not a file", "/dev/zero"},
        {"", "it is a pipe, not a file", "fifo"},
        {R"({"events": [], "frameTimes": [0.0166, 0]})", "frame time #1 must be a number of seconds above 0"},
        {R"({"events": [], "screen": [1080]})", "\"screen\" must be [width, height] in whole pixels"},
        {R"({"events": [], "screen": [0, 1920]})", "\"screen\" must be [width, height]"},
        {R"({"events": [], "screen": [1080.5, 1920]})", "\"screen\" must be [width, height]"},
        {R"({"events": [], "screen": [1080, 99999]})", "\"screen\" must be [width, height]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 80));
        // Must come first: mkfifo and create_symlink fail on a path that exists, and writing bytes
        // to a leftover pipe would wait for a reader. For a symlink only the link goes, not its
        // target.
        fs::remove(file);
        if (c.device && std::string(c.device) == "fifo")
            ::mkfifo(file.c_str(), 0644);
        else if (c.device)
            fs::create_symlink(c.device, file);
        else
            std::ofstream(file, std::ios::binary) << c.bytes;
        const auto start = std::chrono::steady_clock::now();
        try {
            app::LoadInputScript(file);
            ADD_FAILURE() << "accepted";
        } catch (const engine::LoadError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
            // The first row alone is 200000 bytes, so a message that quotes its input whole fails
            // here.
            EXPECT_LT(message.size(), 300u);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "refused fast";
    }
    fs::remove_all(dir);
}

}  // namespace
