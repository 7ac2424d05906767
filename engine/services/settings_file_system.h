#pragma once
// The few file operations the settings writer makes, behind a seam so that tests can watch
// their order (the temporary file is synced before it replaces the old one) or make them fail.
// Each returns 0 on success, else an errno value; none may throw. The lock has a default (the
// real one), so that a test seam need not pass it on.
#include <filesystem>
#include <string_view>

namespace engine {

class SettingsFileSystem {
public:
    virtual ~SettingsFileSystem();

    // Creates the folder and its parents if missing.
    virtual int CreateFolders(const std::filesystem::path& p_folder) = 0;
    // Opens for writing, created or emptied; r_fd set on success.
    virtual int OpenForWriting(const std::filesystem::path& p_path, int& r_fd) = 0;
    virtual int WriteAll(int p_fd, std::string_view p_bytes) = 0;
    virtual int Sync(int p_fd) = 0;
    virtual int Close(int p_fd) = 0;
    // Replaces p_to atomically.
    virtual int Rename(const std::filesystem::path& p_from, const std::filesystem::path& p_to) = 0;
    // Makes a rename inside the folder durable.
    virtual int SyncFolder(const std::filesystem::path& p_folder) = 0;
    virtual int Remove(const std::filesystem::path& p_path) = 0;
    // Waits for the lock file's exclusive lock (made if missing); games on one data folder take
    // turns with it. Released by Unlock, or by the system when the process dies.
    virtual int Lock(const std::filesystem::path& p_lockFile, int& r_fd);
    virtual void Unlock(int p_fd);

    // The real one, over POSIX calls.
    static SettingsFileSystem& Posix();
};

}  // namespace engine
