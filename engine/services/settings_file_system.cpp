/*
 * Wraps the POSIX file calls behind SettingsFileSystem, reporting 0 for success and an errno value
 * for failure. Descriptors are handed out through r_fd, and the caller has to give them back. Lock
 * and Unlock, whose code sits in the base class, tie an exclusive lock to an open descriptor.
 */
#include "engine/services/settings_file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace engine {
namespace {

class PosixFileSystem final : public SettingsFileSystem {
public:
    int CreateFolders(const std::filesystem::path& p_folder) override {
        std::error_code ec;
        std::filesystem::create_directories(p_folder, ec);
        return ec ? (ec.value() != 0 ? ec.value() : EIO) : 0;
    }
    int OpenForWriting(const std::filesystem::path& p_path, int& r_fd) override {
        // O_TRUNC empties an existing file at once, before any new byte is written.
        r_fd = ::open(p_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        return r_fd < 0 ? errno : 0;
    }
    int WriteAll(int p_fd, std::string_view p_bytes) override {
        while (!p_bytes.empty()) {
            const ssize_t n = ::write(p_fd, p_bytes.data(), p_bytes.size());
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return errno;
            }
            p_bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return 0;
    }
    int Sync(int p_fd) override { return ::fsync(p_fd) != 0 ? errno : 0; }
    // EINTR is returned, not retried: the descriptor may already be free, and a second close could
    // hit another file's.
    int Close(int p_fd) override { return ::close(p_fd) != 0 ? errno : 0; }
    int Rename(const std::filesystem::path& p_from, const std::filesystem::path& p_to) override {
        return ::rename(p_from.c_str(), p_to.c_str()) != 0 ? errno : 0;
    }
    // A rename is sure to last through a power cut only once its folder is synced as well. An
    // empty path, as parent_path gives for a bare file name, means the current folder.
    int SyncFolder(const std::filesystem::path& p_folder) override {
        const int fd = ::open(p_folder.empty() ? "." : p_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            return errno;
        }
        // errno is read before close, which may overwrite it.
        const int result = ::fsync(fd) != 0 ? errno : 0;
        ::close(fd);
        return result;
    }
    int Remove(const std::filesystem::path& p_path) override { return ::unlink(p_path.c_str()) != 0 ? errno : 0; }
};

}  // namespace

SettingsFileSystem::~SettingsFileSystem() = default;

int SettingsFileSystem::Lock(const std::filesystem::path& p_lockFile, int& r_fd) {
    // O_NOFOLLOW makes the open fail if the lock file's name is a symbolic link.
    r_fd = ::open(p_lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (r_fd < 0) {
        return errno;
    }
#ifndef __EMSCRIPTEN__  // the page is the only game on its storage
    // Blocks until another holder lets go; a signal only restarts the wait.
    while (::flock(r_fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            const int error = errno;
            ::close(r_fd);
            r_fd = -1;
            return error;
        }
    }
#endif
    return 0;
}

void SettingsFileSystem::Unlock(int p_fd) {
    // Accepts the -1 that a failed Lock leaves.
    if (p_fd >= 0) {
        ::close(p_fd);  // drops the lock
    }
}

SettingsFileSystem& SettingsFileSystem::Posix() {
    static PosixFileSystem posix;
    return posix;
}

}  // namespace engine
