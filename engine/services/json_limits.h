#pragma once
// Reading JSON that may be hostile: every file the game reads (settings, scenes, templates,
// assets, input scripts) goes through here, so that no file can crash the game or hang it.
// - Files above a size limit are refused before they are read (and one growing while read is
//   cut off at the limit); anything but a regular file (a pipe, a device, a socket) is refused
//   at once, without blocking.
// - Nesting is limited, so nothing downstream (printing, comparing) recurses without bound.
// - A number beyond the range of a double is an error with its line and column, not infinity.
// - Integers and floats convert only when they fit; a message shows at most a short excerpt.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine::json_limits {

// Deepest nesting of arrays and objects in any file; the game's own files stay under 15.
inline constexpr int kMaxDepth = 64;
// Text files of content (scenes, templates, controllers, timelines, materials) and input scripts.
inline constexpr std::size_t kMaxContentBytes = std::size_t{8} << 20;
// The settings file holds a handful of integers.
inline constexpr std::size_t kMaxSettingsBytes = std::size_t{1} << 20;
// Sound files.
inline constexpr std::size_t kMaxSoundBytes = std::size_t{64} << 20;

struct FileProblem {
    std::string text;       // "is 20000000 bytes, more than the limit of 8388608 bytes"
    bool tooLarge = false;  // else the file could not be opened or read
    bool notAFile = false;  // a pipe, a device or a socket in the file's place
};
// Reads the whole file into r_bytes, refusing one larger than p_maxBytes (checked by its size
// first, then while reading). Returns what went wrong, or nothing. With r_missing given, a
// missing file is not an error: it reads as empty with *r_missing set.
std::optional<FileProblem> ReadFile(const std::filesystem::path& p_path, std::size_t p_maxBytes, std::string& r_bytes,
                                    bool* r_missing = nullptr);

// Parses p_text with the depth limit. On failure returns false and says where and what in
// r_problem ("line 3, column 7: ..."); r_doc is left null.
bool Parse(std::string_view p_text, nlohmann::json& r_doc, std::string& r_problem);

// What a file of that kind (st_mode) is when it is not a regular file ("a pipe, not a file"), or
// null for a regular file.
const char* NotRegular(unsigned p_mode);

// ReadFile then Parse; throws LoadError("<file>: ...") on any failure.
nlohmann::json ReadJsonFile(const std::filesystem::path& p_path, std::size_t p_maxBytes = kMaxContentBytes);

// A value as it reads in a message: compact JSON cut to about 40 characters, built without
// printing the whole value.
std::string Shown(const nlohmann::json& p_value);

// 1-based line and column of a byte offset.
std::string Place(std::string_view p_text, std::size_t p_offset);

// The value as an integer of type I, if it is a JSON integer within I's range. Floats (even
// 3.0 or 1e20) are not integers here.
template <class I>
std::optional<I> ToInteger(const nlohmann::json& p_value) {
    static_assert(std::is_integral_v<I> && !std::is_same_v<I, bool>);
    if (p_value.is_number_unsigned()) {
        const auto u = p_value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) return std::nullopt;
        return static_cast<I>(u);
    }
    if (p_value.is_number_integer()) {
        const auto s = p_value.get<std::int64_t>();
        if constexpr (std::is_signed_v<I>) {
            if (s < static_cast<std::int64_t>(std::numeric_limits<I>::min()) ||
                s > static_cast<std::int64_t>(std::numeric_limits<I>::max()))
                return std::nullopt;
        } else {
            if (s < 0 || static_cast<std::uint64_t>(s) > static_cast<std::uint64_t>(std::numeric_limits<I>::max()))
                return std::nullopt;
        }
        return static_cast<I>(s);
    }
    return std::nullopt;
}

// The value as a float, if it is a finite number within float's range.
std::optional<float> ToFloat(const nlohmann::json& p_value);
// The value as a double, if it is a finite number.
std::optional<double> ToDouble(const nlohmann::json& p_value);

// "expected a whole number from A to B, got X" or the like, for the common conversions.
std::string IntegerProblem(const nlohmann::json& p_value, long long p_min, unsigned long long p_max);
std::string FloatProblem(const nlohmann::json& p_value);

}  // namespace engine::json_limits
