// The settings file: any bytes decode to values or to a problem, never a crash, and what
// decodes writes back to the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/services/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::SettingsMap values;
    engine::SettingsMap salvaged;
    std::string problem;
    if (!engine::DecodeSettings(text, values, problem, &salvaged)) {
        if (problem.empty() || !values.empty()) std::abort();
        values = salvaged;
    }
    engine::SettingsMap again;
    if (!engine::DecodeSettings(engine::EncodeSettings(values), again, problem) || again != values) std::abort();
    return 0;
}
