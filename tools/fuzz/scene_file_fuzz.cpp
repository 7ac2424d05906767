// Scene files, read as a template (the whole reader and every field's conversion, with no
// behaviour running): any bytes load or give a LoadError, never a crash or another exception.
#include <cstddef>
#include <cstdint>

#include "app/component_types.h"
#include "engine/assets/asset_loaders.h"
#include "engine/scene/asset_database.h"
#include "engine/scene/scene_file.h"
#include "engine/scene/serialization_context.h"
#include "engine/scene/world.h"
#include "engine/services/log.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    app::RegisterComponentTypes();
    engine::AssetDatabase::SetRoot(fuzz::Folder());
    engine::RegisterStandardAssetLoaders();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::Cleanup cleanup;
    static engine::LogCapture quiet;  // loaders log; the fuzzer's output stays readable
    quiet.Clear();
    fuzz::Put("scene.json", data, size);
    engine::AssetDatabase::Clear();
    engine::World world;
    try {
        engine::SceneFile::LoadTemplate(world, "scene.json");
    } catch (const engine::LoadError&) {}
    return 0;
}
