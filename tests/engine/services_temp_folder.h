/*
 * Gives tests a scratch folder that lives as long as its object, and helpers that read and write
 * whole files as raw bytes.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace services_test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "hairwhip-test-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable buffer. On failure the path
        // stays empty, and the destructor then removes nothing.
        if (::mkdtemp(pattern.data()) != nullptr) {
            m_path = pattern;
        }
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!m_path.empty()) {
            std::filesystem::remove_all(m_path, ignored);
        }
    }
    // A copy would delete the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& p_name) const { return m_path / p_name; }

private:
    std::filesystem::path m_path;
};

inline std::string ReadBytes(const std::filesystem::path& p_path) {
    // A file that can't be opened reads as an empty string.
    std::ifstream in(p_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& p_path, const std::string& p_bytes) {
    std::ofstream out(p_path, std::ios::binary | std::ios::trunc);
    out << p_bytes;
}

}  // namespace services_test
