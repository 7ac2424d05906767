// Asset files by kind: the first byte picks the loader (controller, timeline, material,
// generated clip, sound), the rest is the file. Any bytes load or give a LoadError.
#include <cstddef>
#include <cstdint>

#include "engine/assets/asset_loaders.h"
#include "engine/scene/asset_database.h"
#include "engine/scene/serialization_context.h"
#include "engine/services/log.h"
#include "fuzz_files.h"

namespace {
const char* const kNames[] = {"a.controller.json", "a.timeline.json", "a.material.json", "a.clip.json", "a.wav"};
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::AssetDatabase::SetRoot(fuzz::Folder());
    engine::RegisterStandardAssetLoaders();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::Cleanup cleanup;
    static engine::LogCapture quiet;
    quiet.Clear();
    if (size == 0) return 0;
    const char* name = kNames[data[0] % (sizeof kNames / sizeof kNames[0])];
    fuzz::Put(name, data + 1, size - 1);
    engine::AssetDatabase::Clear();
    try {
        engine::AssetDatabase::Load(name);
    } catch (const engine::LoadError&) {}
    return 0;
}
