/*
 * Writes new contents to a temporary file next to the target and renames it into place, with the
 * disk operations going through the given SettingsFileSystem. Operations answer 0 or an errno, and
 * the first failure up to the rename decides the message in r_error. The order write, sync, close,
 * rename matters: the target's name is touched only once the complete bytes are in the temporary
 * file.
 */
#include "engine/services/atomic_file.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

namespace engine {

namespace {

std::string Quoted(const std::filesystem::path& p_path) { return "\"" + p_path.string() + "\""; }

// strerror is not safe on a second thread.
std::string ErrorText(int p_errno) { return std::generic_category().message(p_errno); }

}  // namespace

// r_error is written only when the folder cannot be made; an errno from the attempt itself comes
// back with r_error untouched, which is how WriteFileAtomically tells the two apart.
int RetryMakingFolder(SettingsFileSystem& p_fileSystem, const std::filesystem::path& p_folder,
                      const std::function<int()>& p_attempt, std::string& r_error) {
    const int error = p_attempt();
    if (error != ENOENT || p_folder.empty()) {
        return error;
    }
    if (const int folderError = p_fileSystem.CreateFolders(p_folder)) {
        r_error = "cannot create folder " + Quoted(p_folder) + " (" + ErrorText(folderError) + ")";
        return folderError;
    }
    return p_attempt();
}

std::filesystem::path TemporaryNameFor(const std::filesystem::path& p_path) {
    static std::atomic<unsigned> s_count{0};
    std::filesystem::path temp = p_path;
    // fetch_add returns the count before the addition, so process 812 starts at
    // settings.json.tmp.812.1, and threads writing at the same time still get different numbers.
    temp += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(s_count.fetch_add(1) + 1);
    return temp;
}

bool IsTemporaryNameOf(const std::filesystem::path& p_file, const std::string& p_name) {
    const std::string prefix = p_file.filename().string() + ".tmp";
    return p_name.size() >= prefix.size() && p_name.compare(0, prefix.size(), prefix) == 0;
}

bool WriteFileAtomically(const std::filesystem::path& p_path, std::string_view p_bytes, std::string& r_error,
                         AtomicWriteOptions p_options, SettingsFileSystem& p_fileSystem) {
    const std::filesystem::path folder = p_path.parent_path();
    const std::filesystem::path temp = TemporaryNameFor(p_path);
    int fd = -1;
    const auto open = [&] { return p_fileSystem.OpenForWriting(temp, fd); };
    r_error.clear();
    int error = p_options.makeFolder ? RetryMakingFolder(p_fileSystem, folder, open, r_error) : open();
    if (!r_error.empty()) {
        return false;
    }
    if (error != 0) {
        r_error = "cannot create " + Quoted(temp) + " (" + ErrorText(error) + ")";
        return false;
    }
    const char* step = nullptr;
    if ((error = p_fileSystem.WriteAll(fd, p_bytes)) != 0) {
        step = "write";
    } else if (p_options.sync && (error = p_fileSystem.Sync(fd)) != 0) {
        step = "sync";  // the bytes must be on disk before the name points at them
    }
    // Closed even after a failed write, so that the descriptor does not leak; an earlier error is
    // kept, since it is the cause.
    const int closeError = p_fileSystem.Close(fd);
    if (step == nullptr && closeError != 0) {
        step = "close";
        error = closeError;
    }
    if (step == nullptr && (error = p_fileSystem.Rename(temp, p_path)) != 0) {
        step = "rename";
    }
    if (step != nullptr) {
        // The rename is the last step that can lead here, so the target still has its old
        // contents.
        p_fileSystem.Remove(temp);
        r_error = std::string(step) + " failed (" + ErrorText(error) + ")";
        return false;
    }
    // A failure here loses nothing that a power cut a moment earlier would not, so it is not
    // reported.
    if (p_options.sync) {
        p_fileSystem.SyncFolder(folder);
    }
    return true;
}

}  // namespace engine
