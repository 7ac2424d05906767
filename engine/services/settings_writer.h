#pragma once
// Writes the settings file on a thread of its own, so that a save never stalls a frame.
//
// Any number of games may share the data folder. A save hands over what this game changed since
// its last one (SettingsChanges); the writer takes the folder's lock ("<file>.lock"), reads the
// file as the other games left it, applies the changes to it (an amount added to the coin total
// adds to whatever total is there), writes the result atomically (see atomic_file.h) and lets go
// of the lock. So no game's coins are lost, and no total reported saved is lowered by another.
// A kill at any moment leaves the old file or the new one, whole; the lock dies with the process.
//
// The main thread hands over only while the writer is idle (idle()); changes made meanwhile wait
// in the store and become one more write. An empty hand-over only reads the file (without the
// lock), so that a flush with nothing to store still brings the others' saves in; a file found
// gone is written again. After a hand-over is done, the main thread reads the
// file as written (written()) or, on failure, takes the changes back (TakeBack) to retry them.
//
// The thread is the engine's own: it only touches files, never logs and never calls game code.
// Where threads are not available, Submit writes at once.
#include <sys/types.h>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "engine/services/settings_changes.h"
#include "engine/services/settings_file_system.h"

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define ENGINE_SETTINGS_WRITER_INLINE 1
#endif

namespace engine {

class SettingsWriter {
public:
    // p_known: the file's values as the store read them; written when the file is found gone.
    SettingsWriter(std::filesystem::path p_path, SettingsFileSystem& p_fileSystem, SettingsMap p_known = {});
    // Finishes what was handed over, then stops the thread.
    ~SettingsWriter();
    SettingsWriter(const SettingsWriter&) = delete;
    SettingsWriter& operator=(const SettingsWriter&) = delete;

    // True when everything handed over is written or has failed: Submit may be called.
    bool idle() const { return m_written.load(std::memory_order_acquire) == m_submitted; }
    // Takes the changes from r_changes (which gets back an empty set whose buffers are reused,
    // so that a steady stream of saves allocates nothing) and starts writing them. Only while
    // idle; never blocks.
    void Submit(SettingsChanges& r_changes);
    // Waits until everything handed over is written or has failed.
    void WaitIdle();

    // Hand-overs (counted from 1) up to which the file is written or failed; cheap to poll.
    std::uint64_t writtenUpTo() const { return m_written.load(std::memory_order_acquire); }
    // The outcome of the latest finished write; on failure, what went wrong in r_error.
    bool LastResult(std::string& r_error) const;
    // While idle after a successful write: the values in the file as written (others' included).
    const SettingsMap& written() const { return m_known; }
    // While idle after a failed write: its changes, to be handed over again.
    SettingsChanges& TakeBack() { return m_changes; }

private:
    void Run();
    void Write(std::uint64_t p_sequence);
    // One merge under the lock; false with r_error set on failure.
    bool WriteOnce(std::string& r_error);
    // The values on disk now (what this game knew when the file is gone or broken, r_whole then
    // false); false with r_error set when the file is there but unreadable.
    bool ReadCurrent(SettingsMap& r_values, bool& r_whole, std::string& r_error);
    void SweepTemporaries();

    const std::filesystem::path m_path;
    const std::filesystem::path m_lockPath;
    const std::filesystem::path m_folder;
    SettingsFileSystem& m_fileSystem;

    // The writer's while it is busy, the main thread's while it is idle.
    SettingsChanges m_changes;
    SettingsMap m_known;   // the file as last read or written by this game
    SettingsMap m_merged;  // scratch, its nodes reused
    std::string m_bytes;   // the encoded file, its buffer reused
    // What identifies the file this game wrote last: unchanged, it need not be read again.
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = -1;
        std::int64_t changedNs = 0;
        bool operator==(const Stamp&) const = default;
    } m_stamp;
    bool m_swept = false;

    std::uint64_t m_submitted = 0;  // the main thread's
    std::atomic<std::uint64_t> m_handedOver{0};
    std::atomic<std::uint64_t> m_wake{0};  // bumped to wake the thread
    std::atomic<bool> m_stop{false};
    std::atomic<std::uint64_t> m_written{0};
    std::atomic<bool> m_lastOk{true};
    mutable std::mutex m_errorMutex;  // taken only when a write fails and when that is read
    std::string m_error;
#ifndef ENGINE_SETTINGS_WRITER_INLINE
    std::thread m_thread;
#endif
};

}  // namespace engine
