#include "engine/services/settings_writer.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "engine/services/atomic_file.h"
#include "engine/services/json_limits.h"
#include "engine/services/settings_store.h"

namespace engine {

namespace {

std::string Quoted(const std::filesystem::path& p_path) { return "\"" + p_path.string() + "\""; }

// strerror is not safe on a second thread.
std::string ErrorText(int p_errno) { return std::generic_category().message(p_errno); }

}  // namespace

SettingsWriter::SettingsWriter(std::filesystem::path p_path, SettingsFileSystem& p_fileSystem, SettingsMap p_known)
    : m_path(std::move(p_path)),
      m_lockPath(m_path.string() + ".lock"),
      m_folder(m_path.parent_path()),
      m_fileSystem(p_fileSystem),
      m_known(std::move(p_known)) {
    m_bytes.reserve(256);
#ifndef ENGINE_SETTINGS_WRITER_INLINE
    m_thread = std::thread([this] { Run(); });
#endif
}

SettingsWriter::~SettingsWriter() {
#ifndef ENGINE_SETTINGS_WRITER_INLINE
    m_stop.store(true, std::memory_order_release);
    m_wake.fetch_add(1, std::memory_order_acq_rel);
    m_wake.notify_one();
    m_thread.join();
#endif
}

void SettingsWriter::Submit(SettingsChanges& r_changes) {
    m_changes.Clear();
    m_changes.Swap(r_changes);
    ++m_submitted;
#ifdef ENGINE_SETTINGS_WRITER_INLINE
    Write(m_submitted);
#else
    m_handedOver.store(m_submitted, std::memory_order_release);
    m_wake.fetch_add(1, std::memory_order_acq_rel);
    m_wake.notify_one();
#endif
}

void SettingsWriter::WaitIdle() {
    for (;;) {
        const std::uint64_t written = m_written.load(std::memory_order_acquire);
        if (written >= m_submitted) {
            return;
        }
        m_written.wait(written, std::memory_order_acquire);
    }
}

bool SettingsWriter::LastResult(std::string& r_error) const {
    const bool ok = m_lastOk.load(std::memory_order_acquire);
    if (!ok) {
        std::lock_guard<std::mutex> lock(m_errorMutex);
        r_error = m_error;
    }
    return ok;
}

void SettingsWriter::Run() {
    std::uint64_t done = 0;
    for (;;) {
        const std::uint64_t wake = m_wake.load(std::memory_order_acquire);
        const std::uint64_t handedOver = m_handedOver.load(std::memory_order_acquire);
        if (handedOver != done) {
            done = handedOver;
            Write(done);
            continue;
        }
        if (m_stop.load(std::memory_order_acquire)) {
            return;  // everything handed over is written
        }
        m_wake.wait(wake, std::memory_order_acquire);
    }
}

void SettingsWriter::Write(std::uint64_t p_sequence) {
    std::string error;
    const bool ok = WriteOnce(error);
    if (!ok) {
        std::lock_guard<std::mutex> lock(m_errorMutex);
        m_error = "cannot save settings to " + Quoted(m_path) + ": " + error;
    }
    m_lastOk.store(ok, std::memory_order_release);
    m_written.store(p_sequence, std::memory_order_release);
    m_written.notify_all();
}

bool SettingsWriter::ReadCurrent(SettingsMap& r_values, bool& r_whole, std::string& r_error) {
    r_whole = false;
    struct stat info {};
    if (::stat(m_path.c_str(), &info) != 0) {
        r_values = m_known;  // gone (its folder too, perhaps): what this game knew is written again
        return true;
    }
    const Stamp now{info.st_dev, info.st_ino, info.st_size,
                    static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
    if (now == m_stamp) {
        r_values = m_known;  // still the file this game wrote last: nobody saved since
        r_whole = true;
        return true;
    }
    std::string text;
    bool missing = false;
    if (const auto problem = json_limits::ReadFile(m_path, json_limits::kMaxSettingsBytes, text, &missing)) {
        if (!problem->tooLarge) {
            r_error = "cannot read it to add to it: " + problem->text;
            return false;
        }
        text.clear();  // read as corrupt below
    }
    std::string decodeProblem;
    SettingsMap salvaged;
    if (missing || DecodeSettings(text, r_values, decodeProblem, &salvaged)) {
        if (missing) r_values = m_known;
        r_whole = !missing;
        return true;
    }
    // Broken by something else since this game loaded it: what reads well, over what we knew.
    r_values = m_known;
    for (const auto& [key, value] : salvaged) r_values[key] = value;
    return true;
}

void SettingsWriter::SweepTemporaries() {
    // Under the lock no other game is writing: a temporary file there was left by a killed one.
    m_swept = true;
    DIR* dir = ::opendir(m_folder.empty() ? "." : m_folder.c_str());
    if (dir == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (IsTemporaryNameOf(m_path, entry->d_name)) {
            m_fileSystem.Remove(m_folder / entry->d_name);
        }
    }
    ::closedir(dir);
}

bool SettingsWriter::WriteOnce(std::string& r_error) {
    if (m_changes.empty()) {
        // Only a look at what the others saved: no lock needed, as every save replaces the file
        // whole. A file gone or broken is written again below, under the lock.
        bool whole = false;
        std::string ignored;
        if (ReadCurrent(m_merged, whole, ignored) && (whole || m_merged.empty())) {
            m_known = m_merged;
            return true;
        }
    }
    int lockFd = -1;
    // A folder deleted during play is made again, and the file with everything this game knew.
    r_error.clear();
    const int error = RetryMakingFolder(
        m_fileSystem, m_folder, [&] { return m_fileSystem.Lock(m_lockPath, lockFd); }, r_error);
    if (!r_error.empty()) {
        return false;
    }
    if (error != 0) {
        r_error = "cannot lock " + Quoted(m_lockPath) + " (" + ErrorText(error) + ")";
        return false;
    }
    struct Unlocker {
        SettingsFileSystem& fileSystem;
        int fd;
        ~Unlocker() { fileSystem.Unlock(fd); }
    } unlocker{m_fileSystem, lockFd};

    if (!m_swept) {
        SweepTemporaries();
    }
    bool whole = false;
    if (!ReadCurrent(m_merged, whole, r_error)) {
        return false;
    }
    m_changes.ApplyTo(m_merged);
    EncodeSettingsInto(m_merged, m_bytes);
    if (!WriteFileAtomically(m_path, m_bytes, r_error, {}, m_fileSystem)) {
        return false;
    }
    m_known = m_merged;
    struct stat info {};
    if (::stat(m_path.c_str(), &info) == 0) {
        m_stamp = {info.st_dev, info.st_ino, info.st_size,
                   static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
    } else {
        m_stamp = {};
    }
    m_changes.Clear();
    return true;
}

}  // namespace engine
