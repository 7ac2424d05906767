#pragma once
// Replacing a file so that a crash at any moment leaves either the old file or the new one,
// whole: the bytes go to a temporary file of this process beside it ("<file>.tmp.<pid>.<n>", so
// that two games never write into one), synced, then renamed over the file, then the folder is
// synced. The settings writer saves the coin total this way; recordings are kept the same way.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/services/settings_file_system.h"

namespace engine {

struct AtomicWriteOptions {
    // Creates the file's folder (and its parents) when it is missing.
    bool makeFolder = true;
    // Syncs the file before the rename and the folder after: the file survives a power cut, not
    // only a crash of the game.
    bool sync = true;
};

// True when the file now holds p_bytes; else false, the old file untouched, and r_error saying
// what failed ("cannot create \"<temporary>\" (No such file or directory)", "rename failed (...)").
bool WriteFileAtomically(const std::filesystem::path& p_path, std::string_view p_bytes, std::string& r_error,
                         AtomicWriteOptions p_options = {},
                         SettingsFileSystem& p_fileSystem = SettingsFileSystem::Posix());

// Runs p_attempt (0 or an errno); when it finds no folder (ENOENT), makes p_folder (and its
// parents) and runs it once more: a data folder deleted during play is made again. Returns the
// last errno; when the folder cannot be made, that errno, with r_error saying so.
int RetryMakingFolder(SettingsFileSystem& p_fileSystem, const std::filesystem::path& p_folder,
                      const std::function<int()>& p_attempt, std::string& r_error);

// "<file>.tmp.<pid>.<n>": a name no other process and no other writer of this one uses.
std::filesystem::path TemporaryNameFor(const std::filesystem::path& p_path);

// True when p_name is a temporary file of some writer of p_file ("settings.json.tmp..."), so that
// one left by a killed game can be swept away by the next under the folder's lock.
bool IsTemporaryNameOf(const std::filesystem::path& p_file, const std::string& p_name);

}  // namespace engine
