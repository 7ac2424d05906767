#pragma once
// Writes the settings file on a thread of its own, so that a save never stalls a frame.
//
// The main thread hands over the encoded file (Submit); a file handed over while another is
// being written replaces any that still waits, so a burst of changes costs one more write, not
// one each. Every write goes to "<file>.tmp", is synced, then renamed over the file (and the
// folder synced), so a kill at any moment leaves either the old file or the new one, whole.
//
// The thread is the engine's own: it only writes files through the file-system seam, never logs
// and never calls game code. The main thread reads the outcome back (writtenUpTo, LastResult) and
// reports it. Where threads are not available, Submit writes at once.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "engine/services/settings_file_system.h"

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define ENGINE_SETTINGS_WRITER_INLINE 1
#endif

namespace engine {

class SettingsWriter {
public:
    SettingsWriter(std::filesystem::path p_path, SettingsFileSystem& p_fileSystem);
    // Finishes what was handed over, then stops the thread.
    ~SettingsWriter();
    SettingsWriter(const SettingsWriter&) = delete;
    SettingsWriter& operator=(const SettingsWriter&) = delete;

    // Takes the file's bytes from r_bytes, which gets back an old buffer in exchange, so that a
    // steady stream of saves allocates nothing. Never blocks: no lock is taken, so a writer
    // held up by the disk or the scheduler cannot hold up the frame.
    void Submit(std::string& r_bytes);
    // Waits until everything handed over is written or has failed.
    void WaitIdle();

    // Hand-overs (counted from 1) up to which the file is written or failed; cheap to poll.
    std::uint64_t writtenUpTo() const { return m_written.load(std::memory_order_acquire); }
    // The outcome of the latest finished write; on failure, what went wrong in r_error.
    bool LastResult(std::string& r_error) const;

private:
    // Three buffers passed around by index: the main thread fills its own, swaps it with the
    // middle one (marked fresh), and the writer swaps its own with a fresh middle one.
    struct Slot {
        std::string bytes;
        std::uint64_t sequence = 0;
    };
    static constexpr unsigned kIndex = 3;
    static constexpr unsigned kFresh = 4;
    static constexpr unsigned kPoke = 8;  // flipped to wake the writer for stopping

    void Run();
    void Write(const Slot& p_slot);
    // One atomic replacement of the file; false with r_error set on failure.
    bool WriteOnce(const std::string& p_bytes, std::string& r_error);

    const std::filesystem::path m_path;
    const std::filesystem::path m_temp;
    const std::filesystem::path m_folder;
    SettingsFileSystem& m_fileSystem;

    Slot m_slots[3];
    unsigned m_back = 0;          // the main thread's
    std::uint64_t m_submitted = 0;  // the main thread's
    unsigned m_front = 1;         // the writer's
    bool m_folderReady = false;   // the writer's
    std::atomic<unsigned> m_middle{2};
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
