// Level texts: any bytes parse to a layout or give a LayoutError, never a crash; a layout that
// parses is laid out with the shipped frame within the bounds the reader promises (no runaway
// memory or time: libFuzzer's -rss_limit_mb and -timeout watch that).
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "app/level_layout.h"
#include "engine/scene/serialization_context.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const app::LevelLayout layout = app::ParseLevelLayout(text, "fuzz.txt");
        app::LayOutLevel(layout, HAIRWHIP_FUZZ_CONTENT_DIR, "levels/fuzz.txt");
    } catch (const app::LayoutError&) {
    } catch (const engine::LoadError&) {}
    return 0;
}
