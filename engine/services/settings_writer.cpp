#include "engine/services/settings_writer.h"

#include <system_error>
#include <utility>

namespace engine {

namespace {

std::string Quoted(const std::filesystem::path& p_path) { return "\"" + p_path.string() + "\""; }

// strerror is not safe on a second thread.
std::string ErrorText(int p_errno) { return std::generic_category().message(p_errno); }

}  // namespace

SettingsWriter::SettingsWriter(std::filesystem::path p_path, SettingsFileSystem& p_fileSystem)
    : m_path(std::move(p_path)),
      m_temp(m_path.string() + ".tmp"),
      m_folder(m_path.parent_path()),
      m_fileSystem(p_fileSystem)
{
    m_slots[0].bytes.reserve(256);
    m_slots[1].bytes.reserve(256);
    m_slots[2].bytes.reserve(256);
#ifndef ENGINE_SETTINGS_WRITER_INLINE
    m_thread = std::thread([this] { Run(); });
#endif
}

SettingsWriter::~SettingsWriter()
{
#ifndef ENGINE_SETTINGS_WRITER_INLINE
    m_stop.store(true, std::memory_order_release);
    m_middle.fetch_xor(kPoke, std::memory_order_acq_rel);
    m_middle.notify_one();
    m_thread.join();
#endif
}

void SettingsWriter::Submit(std::string& r_bytes)
{
    Slot& slot = m_slots[m_back];
    slot.bytes.swap(r_bytes);
    slot.sequence = ++m_submitted;
#ifdef ENGINE_SETTINGS_WRITER_INLINE
    Write(slot);
#else
    // An older hand-over still waiting in the middle comes back unwritten: this one is newer.
    m_back = m_middle.exchange(m_back | kFresh, std::memory_order_acq_rel) & kIndex;
    m_middle.notify_one();
#endif
}

void SettingsWriter::WaitIdle()
{
    for (;;) {
        const std::uint64_t written = m_written.load(std::memory_order_acquire);
        if (written >= m_submitted) {
            return;
        }
        m_written.wait(written, std::memory_order_acquire);
    }
}

bool SettingsWriter::LastResult(std::string& r_error) const
{
    const bool ok = m_lastOk.load(std::memory_order_acquire);
    if (!ok) {
        std::lock_guard<std::mutex> lock(m_errorMutex);
        r_error = m_error;
    }
    return ok;
}

void SettingsWriter::Run()
{
    for (;;) {
        const unsigned middle = m_middle.load(std::memory_order_acquire);
        if ((middle & kFresh) != 0) {
            // Only this thread clears the mark, so what comes back is fresh, and the newest.
            m_front = m_middle.exchange(m_front, std::memory_order_acq_rel) & kIndex;
            Write(m_slots[m_front]);
            continue;
        }
        if (m_stop.load(std::memory_order_acquire)) {
            return;  // everything handed over is written
        }
        m_middle.wait(middle, std::memory_order_acquire);
    }
}

void SettingsWriter::Write(const Slot& p_slot)
{
    std::string error;
    const bool ok = WriteOnce(p_slot.bytes, error);
    if (!ok) {
        std::lock_guard<std::mutex> lock(m_errorMutex);
        m_error = std::move(error);
    }
    m_lastOk.store(ok, std::memory_order_release);
    m_written.store(p_slot.sequence, std::memory_order_release);
    m_written.notify_all();
}

bool SettingsWriter::WriteOnce(const std::string& p_bytes, std::string& r_error)
{
    // Nothing here allocates unless something fails: the benchmarks count every thread.
    const auto failure = [this, &r_error](const std::string& p_what, int p_errno) {
        r_error = "cannot save settings to " + Quoted(m_path) + ": " + p_what + " (" + ErrorText(p_errno) + ")";
        return false;
    };
    if (!m_folderReady && !m_folder.empty()) {
        if (const int error = m_fileSystem.CreateFolders(m_folder)) {
            return failure("cannot create folder " + Quoted(m_folder), error);
        }
    }
    m_folderReady = true;
    int fd = -1;
    if (const int error = m_fileSystem.OpenForWriting(m_temp, fd)) {
        m_folderReady = false;  // it may have gone
        return failure("cannot create " + Quoted(m_temp), error);
    }
    const char* step = nullptr;
    int error = 0;
    if ((error = m_fileSystem.WriteAll(fd, p_bytes)) != 0) {
        step = "write";
    } else if ((error = m_fileSystem.Sync(fd)) != 0) {
        step = "sync";  // the bytes must be on disk before the name points at them
    }
    const int closeError = m_fileSystem.Close(fd);
    if (step == nullptr && closeError != 0) {
        step = "close";
        error = closeError;
    }
    if (step == nullptr && (error = m_fileSystem.Rename(m_temp, m_path)) != 0) {
        step = "rename";
    }
    if (step != nullptr) {
        m_fileSystem.Remove(m_temp);
        return failure(std::string(step) + " failed", error);
    }
    // A failure here loses nothing that a power cut a moment earlier would not, so it is not
    // reported.
    m_fileSystem.SyncFolder(m_folder);
    return true;
}

}  // namespace engine
