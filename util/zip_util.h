#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Archive operations the game declares but no platform of ours needs: they do nothing.
class ZipUtil {
public:
    ZipUtil() = default;

    // No effect.
    static void Unzip(std::string_view zipFilePath, std::string_view location);
    // No effect.
    static void Zip(std::string_view zipFileName, std::span<const std::string> files);
    // No array: always the empty optional (not an empty list, which would claim an empty
    // directory was archived).
    static std::optional<std::vector<std::string>> ZipDirectoryContents(std::string_view zipFileName,
                                                                        std::string_view directoryPath);
};
