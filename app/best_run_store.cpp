#include "app/best_run_store.h"

#include <unistd.h>

#include <cstring>
#include <system_error>

#include "engine/services/log.h"
#include "engine/services/settings_file_system.h"

namespace app {

bool WriteFileAtomically(const std::filesystem::path& p_path, std::string_view p_text, std::string& r_error) {
    engine::SettingsFileSystem& fs = engine::SettingsFileSystem::Posix();
    // A name of this process's own, so that two games sharing a folder never write one temp file.
    const std::filesystem::path temp = p_path.string() + ".tmp." + std::to_string(::getpid());
    const std::filesystem::path folder = p_path.parent_path();
    const char* step = nullptr;
    int error = 0;
    int fd = -1;
    if (!folder.empty() && (error = fs.CreateFolders(folder)) != 0) step = "create the folder";
    if (!step && (error = fs.OpenForWriting(temp, fd)) != 0) step = "open";
    if (!step && (error = fs.WriteAll(fd, p_text)) != 0) step = "write";
    if (!step && (error = fs.Sync(fd)) != 0) step = "sync";
    if (fd >= 0) {
        const int closed = fs.Close(fd);
        if (!step && closed != 0) error = closed, step = "close";
    }
    if (!step && (error = fs.Rename(temp, p_path)) != 0) step = "rename";
    if (step) {
        if (fd >= 0) fs.Remove(temp);
        r_error = std::string("could not ") + step + " " + temp.string() + ": " + std::strerror(error);
        return false;
    }
    fs.SyncFolder(folder);  // the rename is done; a failed folder sync only risks the new name
    return true;
}

BestRunStore::BestRunStore(std::filesystem::path p_file) : m_file(std::move(p_file)) {
    std::error_code ec;
    if (!std::filesystem::exists(m_file, ec)) return;
    try {
        m_best = LoadRunRecording(m_file, ContentHash());
    } catch (const InputError& e) {
        engine::Log::Warning(std::string("the best run is not used: ") + e.what(), "BestRunStore");
    }
}

bool BestRunStore::Offer(const RunRecording& p_run) {
    if (m_best && !BetterRun(p_run.result, m_best->result)) return false;
    std::string error;
    m_saved = WriteFileAtomically(m_file, RunRecordingToJson(p_run), error);
    ++m_writes;
    if (!m_saved) engine::Log::Error("the best run could not be stored: " + error, "BestRunStore");
    m_best = p_run;
    return true;
}

}  // namespace app
