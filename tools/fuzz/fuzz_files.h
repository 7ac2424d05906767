#pragma once
// A private folder for the files a fuzz target hands to a loader, in memory when /dev/shm is
// there, so that each input costs no disk write.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz {

inline const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "hairwhip-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ::abort();
        return std::filesystem::path(pattern);
    }();
    return folder;
}

// Writes the bytes to Folder()/name and returns the path.
inline std::filesystem::path Put(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path path = Folder() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

// Removes the folder when the fuzzer exits.
struct Cleanup {
    ~Cleanup() {
        std::error_code ignored;
        std::filesystem::remove_all(Folder(), ignored);
    }
};

}  // namespace fuzz
