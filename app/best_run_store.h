#pragma once
// BestRunStore: the player's best run, kept as a run recording in "best_run.json" in the data
// folder beside the settings. A run that ends better than the stored one (see BetterRun) takes
// its place, written atomically (engine::WriteFileAtomically): a killed game leaves the old file
// or the new one, whole. A
// stored file that cannot be used (unreadable, malformed, made on another build of the level)
// is reported once and left where it is until a better run replaces it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/run_recording.h"

namespace app {

inline constexpr const char* kBestRunFileName = "best_run.json";

class BestRunStore {
public:
    explicit BestRunStore(std::filesystem::path p_file);

    const std::optional<RunRecording>& best() const { return m_best; }
    const std::filesystem::path& path() const { return m_file; }
    // Keeps p_run when it beats the best (any finished run beats none); true when it did. A
    // failure to write is logged and the run is still kept for this play.
    bool Offer(const RunRecording& p_run);
    // Whether the last write reached the disk.
    bool saved() const { return m_saved; }
    // How many times a best run was written (the page stores its data folder again on a change).
    std::uint64_t writes() const { return m_writes; }

private:
    std::filesystem::path m_file;
    std::optional<RunRecording> m_best;
    bool m_saved = true;
    std::uint64_t m_writes = 0;
};

}  // namespace app
