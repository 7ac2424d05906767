/*
 * Reads the stored run once, at construction; later offers are compared with the copy in memory.
 */
#include "app/best_run_store.h"

#include <system_error>

#include "engine/services/atomic_file.h"
#include "engine/services/log.h"

namespace app {

BestRunStore::BestRunStore(std::filesystem::path p_file) : m_file(std::move(p_file)) {
    std::error_code ec;
    // A lookup that fails gives false here instead of throwing, and so counts as no file.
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
    m_saved = engine::WriteFileAtomically(m_file, RunRecordingToJson(p_run), error);
    ++m_writes;
    if (!m_saved) engine::Log::Error("the best run could not be stored: " + error, "BestRunStore");
    // Set even after a failed write: the next offer must beat this run, not the file's.
    m_best = p_run;
    return true;
}

}  // namespace app
