// Input scripts: any bytes read as a script or give a LoadError, never a crash.
#include <cstddef>
#include <cstdint>

#include "app/input_script.h"
#include "engine/scene/serialization_context.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::Cleanup cleanup;
    const auto path = fuzz::Put("run.json", data, size);
    try {
        app::LoadInputScript(path);
    } catch (const engine::LoadError&) {}
    return 0;
}
