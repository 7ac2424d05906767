#pragma once
// Settings store: 32-bit integers by string key, kept across runs. The game reads and writes
// SettingsStore::Current(); the frame loop calls Save() at the end of every frame, which hands
// any change to the store's writer without waiting; quitting, pausing and the end of a run call
// Flush(), which waits until the changes are stored. Main thread only.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/services/settings_changes.h"
#include "engine/services/settings_file_system.h"

namespace engine {

class SettingsStore {
public:
    virtual ~SettingsStore();

    virtual bool HasKey(const std::string& p_key) const = 0;
    virtual std::int32_t GetInt(const std::string& p_key, std::int32_t p_defaultValue = 0) const = 0;
    virtual void SetInt(const std::string& p_key, std::int32_t p_value) = 0;
    // Adds to the value (0 when missing), held within the 32-bit range. A file store adds the
    // amount to whatever the file holds when it saves, so that games sharing the file each add
    // what they earned (the coin total) instead of writing over each other's.
    virtual void AddInt(const std::string& p_key, std::int32_t p_amount);
    virtual void DeleteKey(const std::string& p_key) = 0;
    virtual void DeleteAll() = 0;
    // Starts storing the changes, if any, and returns at once (cheap when there are none);
    // false while the last store failed (reported in the log).
    virtual bool Save() = 0;
    // Stores the changes and waits until they are stored. True when everything is stored;
    // false, with a logged error, when it could not be, and the store retries at the next Save.
    // The default suits a store whose Save() is synchronous.
    virtual bool Flush();

    // True when there are changes not yet handed to storage (or to be handed again after a
    // failure).
    bool dirty() const { return m_dirty; }
    // The outcome of the latest Flush (true before the first): what a run reports as "saved".
    bool lastFlushSucceeded() const { return m_lastFlushOk; }

    // The store in use; an in-memory store until SetCurrent installs another.
    static SettingsStore& Current();
    // Returns the previous store; nullptr restores the default in-memory store. The caller
    // keeps ownership and must restore before the store dies.
    static SettingsStore* SetCurrent(SettingsStore* p_store);

protected:
    void SetDirty(bool p_dirty) { m_dirty = p_dirty; }
    bool SetFlushResult(bool p_ok) { return m_lastFlushOk = p_ok; }

private:
    bool m_dirty = false;
    bool m_lastFlushOk = true;
};

// Values in memory only; Save() and Flush() just clear the dirty mark. Keys must be valid UTF-8 (so that
// every store can write them as JSON): any other key is refused with a logged error.
class MemorySettingsStore : public SettingsStore {
public:
    bool HasKey(const std::string& p_key) const override;
    std::int32_t GetInt(const std::string& p_key, std::int32_t p_defaultValue = 0) const override;
    void SetInt(const std::string& p_key, std::int32_t p_value) override;
    void AddInt(const std::string& p_key, std::int32_t p_amount) override;
    void DeleteKey(const std::string& p_key) override;
    void DeleteAll() override;
    bool Save() override;
    bool Flush() override;

    const SettingsMap& values() const { return m_values; }
    // What AddInt added to the key in this process, whatever others added to the file.
    std::int64_t added(const std::string& p_key) const;

protected:
    // Replaces every value as loaded from storage; the store is clean afterwards.
    void Load(SettingsMap p_values);
    // Replaces every value, keeping the dirty mark (the file as others left it, with this
    // game's changes on top).
    void Replace(const SettingsMap& p_values) { m_values = p_values; }
    SettingsMap& mutableValues() { return m_values; }

private:
    SettingsMap m_values;
    std::map<std::string, std::int64_t> m_added;
};

class SettingsWriter;

// Values in a JSON file (an object of integers, keys sorted). Loaded at construction: a
// missing file is an empty store; a corrupt one (not JSON, too deep, too large, a value that
// is no 32-bit integer) is reported, renamed to "<name>.corrupt" (or ".corrupt.N") and the
// store starts with the values that read well, if any. Saving is done by a SettingsWriter
// on its own thread: under the folder's lock, this game's changes are applied to the file as
// other games left it, written to a temporary file of this process, synced, renamed over the old
// one, so a killed game leaves either file whole, and a frame never waits for the disk. After
// each save, and each flush even with nothing to store, the values are the file's (what other
// games saved included) with this game's newer changes on top.
class FileSettingsStore final : public MemorySettingsStore {
public:
    explicit FileSettingsStore(std::filesystem::path p_path,
                               SettingsFileSystem& p_fileSystem = SettingsFileSystem::Posix());
    // Flushes, then stops the writer.
    ~FileSettingsStore() override;

    // $XDG_DATA_HOME/hairwhip/settings.json, else ~/.local/share/hairwhip/settings.json, else
    // ./hairwhip-settings.json.
    static std::filesystem::path DefaultPath();

    // Both create the folder if needed. Repeats of the same failure are logged once.
    bool Save() override;
    bool Flush() override;
    void SetInt(const std::string& p_key, std::int32_t p_value) override;
    void AddInt(const std::string& p_key, std::int32_t p_amount) override;
    void DeleteKey(const std::string& p_key) override;
    void DeleteAll() override;

    const std::filesystem::path& path() const { return m_path; }

private:
    void LoadFile();
    // Moves the bad file aside and keeps what could be salvaged from it.
    void SetAsideCorrupt(const std::string& p_problem, SettingsMap p_salvaged);
    // Reads back what the writer finished; a failure is logged (once) and retried.
    void Collect();
    bool Fail(std::string p_message);

    std::filesystem::path m_path;
    SettingsFileSystem& m_fileSystem;
    std::unique_ptr<SettingsWriter> m_writer;
    std::uint64_t m_seenWritten = 0;
    bool m_lastWriteOk = true;
    SettingsChanges m_changes;  // not yet handed to the writer
    bool m_inFlight = false;    // handed over, not yet collected
    bool m_rewrite = false;     // hand over even with no change (a look at the file, or it was set aside)
    // A file is there that could neither be read nor moved aside: never write over it.
    bool m_keepOff = false;
    std::string m_lastError;
};

// The game's data folder: $XDG_DATA_HOME/hairwhip (absolute paths only), else
// $HOME/.local/share/hairwhip; p_fileName inside it, or ./hairwhip-<p_fileName> when neither
// variable is set.
std::filesystem::path UserDataPath(std::string_view p_fileName);

// The file format, shared with other backends: pretty JSON, keys sorted, newline at the end.
std::string EncodeSettings(const SettingsMap& p_values);
// The same into r_text, reusing its buffer.
void EncodeSettingsInto(const SettingsMap& p_values, std::string& r_text);
// Parses p_text into r_values; on failure returns false, leaves r_values empty and says what is
// wrong in r_problem (e.g. `value of "CoinsCount" is not an integer (found "12")`). With
// r_salvaged given, a file that is an object with some bad values yields its good ones there,
// so that one bad entry does not cost the player the coin total.
bool DecodeSettings(std::string_view p_text, SettingsMap& r_values, std::string& r_problem,
                    SettingsMap* r_salvaged = nullptr);

}  // namespace engine
