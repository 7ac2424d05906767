/*
 * Ignores its arguments throughout, so callers get neither an archive nor an error.
 */
#include "util/zip_util.h"

void ZipUtil::Unzip(std::string_view, std::string_view) {}

void ZipUtil::Zip(std::string_view, std::span<const std::string>) {}

std::optional<std::vector<std::string>> ZipUtil::ZipDirectoryContents(std::string_view, std::string_view) {
    return std::nullopt;
}
