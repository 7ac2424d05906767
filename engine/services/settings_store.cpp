/*
 * Keeps integer settings in a map and, for the file-backed store, also records each change in a
 * list that a writer applies to the file. The file store's setters update the map at once and add
 * to m_changes; Save hands that list over when no write is pending, and a later Collect takes the
 * result. Success replaces the map with what was written plus newer changes, while failure brings
 * the changes back. The dirty mark means not yet handed over, and m_inFlight means handed over but
 * not collected. The writer's thread also runs the JSON functions at the end, so they must keep no
 * state between calls.
 */
#include "engine/services/settings_store.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/services/json_limits.h"
#include "engine/services/log.h"
#include "engine/services/settings_writer.h"

namespace engine {

namespace {

using Json = nlohmann::json;
using json_limits::Shown;

SettingsStore* g_current = nullptr;  // nullptr: the default store

SettingsStore& DefaultStore() {
    static MemorySettingsStore store;
    return store;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsValidUtf8(std::string_view p_text) {
    std::size_t i = 0;
    while (i < p_text.size()) {
        const auto c = static_cast<unsigned char>(p_text[i]);
        std::size_t length = 0;
        // These bounds apply to the second byte only; later bytes may be anything from 0x80 to
        // 0xBF. Four lead bytes narrow them: E0 80 80 fails because 0x80 is below 0xA0 (overlong),
        // and ED A0 80 fails because 0xA0 is above 0x9F (the surrogate U+D800).
        unsigned char lo = 0x80;
        unsigned char hi = 0xBF;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            // Stray continuation bytes (0x80 to 0xBF), the leads C0 and C1, which could only start
            // overlong forms, and F5 and above end here.
            return false;
        }
        // A sequence cut off by the end of the text is refused before the loop below could read
        // past it.
        if (p_text.size() - i < length) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto b = static_cast<unsigned char>(p_text[i + k]);
            if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

std::string Quoted(const std::filesystem::path& p_path) { return "\"" + p_path.string() + "\""; }

// Renames the file to <name>.corrupt, or .corrupt.1, .corrupt.2, ... if taken. Returns the new
// path, or nothing with r_error set.
std::optional<std::filesystem::path> SetAside(const std::filesystem::path& p_path, std::string& r_error) {
    for (int n = 0; n < 1000; ++n) {
        std::filesystem::path target = p_path;
        target += n == 0 ? std::string(".corrupt") : ".corrupt." + std::to_string(n);
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link counts as taken too. The check
        // matters because a POSIX rename silently replaces an existing target.
        if (std::filesystem::symlink_status(target, ec).type() != std::filesystem::file_type::not_found) {
            continue;  // taken (or unknown): never rename over anything
        }
        std::filesystem::rename(p_path, target, ec);
        if (ec) {
            r_error = ec.message();
            return std::nullopt;
        }
        return target;
    }
    r_error = "every name up to .corrupt.999 is taken";
    return std::nullopt;
}

}  // namespace

SettingsStore::~SettingsStore() = default;

void SettingsStore::AddInt(const std::string& p_key, std::int32_t p_amount) {
    // A read followed by a write through the virtual calls. A store that shares its storage has to
    // override this, or the sum would overwrite what others added.
    SetInt(p_key, SaturatedAdd(GetInt(p_key), p_amount));
}

bool SettingsStore::Flush() {
    const bool ok = Save();
    // A true result from Save is not enough: changes that are still marked dirty have not been
    // stored.
    return SetFlushResult(ok && !dirty());
}

SettingsStore& SettingsStore::Current() { return g_current != nullptr ? *g_current : DefaultStore(); }

SettingsStore* SettingsStore::SetCurrent(SettingsStore* p_store) {
    // Goes through Current(), so the caller gets the default store's address rather than nullptr
    // when none was installed, and can hand the result straight back to restore it.
    SettingsStore* previous = &Current();
    g_current = p_store;
    return previous;
}

bool MemorySettingsStore::HasKey(const std::string& p_key) const { return m_values.find(p_key) != m_values.end(); }

std::int32_t MemorySettingsStore::GetInt(const std::string& p_key, std::int32_t p_defaultValue) const {
    const auto it = m_values.find(p_key);
    return it != m_values.end() ? it->second : p_defaultValue;
}

void MemorySettingsStore::SetInt(const std::string& p_key, std::int32_t p_value) {
    const auto it = m_values.find(p_key);
    if (it != m_values.end()) {
        // Setting the value a key already has leaves the store clean, so code that repeats a set
        // every frame causes no writes.
        if (it->second != p_value) {
            it->second = p_value;
            SetDirty(true);
        }
        return;
    }
    if (!IsValidUtf8(p_key)) {
        Log::Error("settings key " + Shown(Json(p_key)) + " is not valid UTF-8; the value was not stored");
        return;
    }
    m_values.emplace(p_key, p_value);
    SetDirty(true);
}

void MemorySettingsStore::AddInt(const std::string& p_key, std::int32_t p_amount) {
    const std::int32_t before = GetInt(p_key);
    const std::int32_t after = SaturatedAdd(before, p_amount);
    // The qualified call bypasses FileSettingsStore::SetInt, which would record the sum as a plain
    // set and lose the effect of adding to whatever the file holds.
    MemorySettingsStore::SetInt(p_key, after);
    if (after != before && HasKey(p_key)) {
        // Counts what was really added after clamping: 10 added to 2147483640 stops at 2147483647
        // and counts 7. The HasKey test above leaves out keys that SetInt refused.
        m_added[p_key] += after - before;
    }
}

std::int64_t MemorySettingsStore::added(const std::string& p_key) const {
    const auto it = m_added.find(p_key);
    return it != m_added.end() ? it->second : 0;
}

void MemorySettingsStore::DeleteKey(const std::string& p_key) {
    if (m_values.erase(p_key) > 0) {
        SetDirty(true);
    }
}

void MemorySettingsStore::DeleteAll() {
    if (!m_values.empty()) {
        m_values.clear();
        SetDirty(true);
    }
}

bool MemorySettingsStore::Save() {
    SetDirty(false);
    return true;
}

bool MemorySettingsStore::Flush() {
    SetDirty(false);
    return SetFlushResult(true);
}

void MemorySettingsStore::Load(SettingsMap p_values) {
    m_values = std::move(p_values);
    SetDirty(false);
}

FileSettingsStore::FileSettingsStore(std::filesystem::path p_path, SettingsFileSystem& p_fileSystem)
    : m_path(std::move(p_path)), m_fileSystem(p_fileSystem) {
    // Must come before the writer is made, since the writer takes a copy of the loaded values and
    // writes them again if the file disappears.
    LoadFile();
    // Started here, so that the first save in a frame does not pay for a new thread.
    m_writer = std::make_unique<SettingsWriter>(m_path, m_fileSystem, values());
}

void FileSettingsStore::LoadFile() {
    std::string text;
    bool missing = false;
    if (const auto readError = json_limits::ReadFile(m_path, json_limits::kMaxSettingsBytes, text, &missing)) {
        // Such a file can never be loaded, so it is moved away with nothing salvaged. Other read
        // errors may hide good contents, so the file stays where it is and m_keepOff blocks saving
        // for the life of this store.
        if (readError->tooLarge || readError->notAFile) {
            SetAsideCorrupt(readError->text, {});
            return;
        }
        m_keepOff = true;
        Log::Error("cannot read settings file " + Quoted(m_path) + ": " + readError->text +
                   "; started with empty settings and will not write over it");
        return;
    }
    if (missing) {
        return;
    }
    SettingsMap values;
    std::string problem;
    SettingsMap salvaged;
    if (DecodeSettings(text, values, problem, &salvaged)) {
        Load(std::move(values));
        return;
    }
    SetAsideCorrupt(problem, std::move(salvaged));
}

void FileSettingsStore::SetAsideCorrupt(const std::string& p_problem, SettingsMap p_salvaged) {
    std::string kept = "started with empty settings";
    if (!p_salvaged.empty()) {
        kept = "kept the values that read well (";
        for (const auto& [key, value] : p_salvaged) {
            kept += (kept.back() == '(' ? "" : ", ") + Shown(Json(key));
        }
        kept += ")";
    }
    std::string asideError;
    if (const auto aside = SetAside(m_path, asideError)) {
        Log::Error("settings file " + Quoted(m_path) + " is corrupt: " + p_problem + "; moved it to " + Quoted(*aside) +
                   " and " + kept);
        // Written afresh at the next save, so that they outlive the file set aside.
        Load(std::move(p_salvaged));
        // Load has just cleared the dirty mark, so it is set again here. The next Save then
        // submits an empty change list; the writer finds no file, falls back to the salvaged
        // values it was built with and writes them.
        m_rewrite = !values().empty();
        SetDirty(m_rewrite);
    } else {
        m_keepOff = true;
        Log::Error("settings file " + Quoted(m_path) + " is corrupt: " + p_problem + "; could not move it aside (" +
                   asideError + "), so " + kept + " and will not write over it");
        Load(std::move(p_salvaged));
    }
}

std::filesystem::path FileSettingsStore::DefaultPath() { return UserDataPath("settings.json"); }

// The body runs before any member is destroyed, so the writer is still there for the flush to wait
// on.
FileSettingsStore::~FileSettingsStore() { Flush(); }

bool FileSettingsStore::Fail(std::string p_message) {
    // Only a message that differs from the last one is logged. Collect clears m_lastError after a
    // good write, so the same failure is reported again if it returns later.
    if (p_message != m_lastError) {
        Log::Error(p_message);
        m_lastError = std::move(p_message);
    }
    return false;
}

void FileSettingsStore::Collect() {
    // The writer's result, change list and written map may be touched only while it is idle.
    // m_inFlight makes sure each result is taken once.
    if (!m_writer || !m_inFlight || !m_writer->idle()) {
        return;
    }
    m_inFlight = false;
    std::string error;
    m_lastWriteOk = m_writer->LastResult(error);
    if (!m_lastWriteOk) {
        // The changes come back, before those made since.
        SettingsChanges& back = m_writer->TakeBack();
        // The failed changes are the older ones, so the newer are folded onto them. The other way
        // round, an old set would win over a later one.
        back.FoldIn(m_changes);
        m_changes.Swap(back);
        Fail(error + "; keeping the values and retrying");
        SetDirty(true);
        return;
    }
    // The file as written, what other games saved included, with this game's newer changes.
    Replace(m_writer->written());
    m_changes.ApplyTo(mutableValues());
    if (!m_lastError.empty()) {
        Log::Info("settings saved to " + Quoted(m_path) + " again");
        m_lastError.clear();
    }
}

void FileSettingsStore::SetInt(const std::string& p_key, std::int32_t p_value) {
    const bool had = HasKey(p_key);
    const std::int32_t before = GetInt(p_key);
    MemorySettingsStore::SetInt(p_key, p_value);
    // Records only what the base class accepted and what made a difference; a key refused as bad
    // UTF-8 is still missing here.
    if (HasKey(p_key) && (!had || before != p_value)) {
        m_changes.Set(p_key, p_value);
        SetDirty(true);
    }
}

void FileSettingsStore::AddInt(const std::string& p_key, std::int32_t p_amount) {
    const bool had = HasKey(p_key);
    const std::int32_t before = GetInt(p_key);
    MemorySettingsStore::AddInt(p_key, p_amount);
    if (HasKey(p_key) && (!had || GetInt(p_key) != before)) {
        // The amount is recorded, not the resulting value, because the writer adds it to the
        // file's current value, which may differ from the one in memory.
        m_changes.Add(p_key, p_amount);
        SetDirty(true);
    }
}

void FileSettingsStore::DeleteKey(const std::string& p_key) {
    if (HasKey(p_key)) {
        MemorySettingsStore::DeleteKey(p_key);
        m_changes.Delete(p_key);
        SetDirty(true);
    }
}

void FileSettingsStore::DeleteAll() {
    MemorySettingsStore::DeleteAll();
    // Recorded even when the map is empty, since the file may hold keys that other games saved
    // after this one last read it.
    m_changes.DeleteAll();
    SetDirty(true);
}

bool FileSettingsStore::Save() {
    // Comes first because a failed write marks the store dirty again, which lets this same call
    // submit the retry.
    Collect();
    if (!dirty()) {
        return m_lastWriteOk;
    }
    if (m_keepOff) {
        if (m_lastError.empty()) {  // once: this is asked every frame
            Fail("not saving settings to " + Quoted(m_path) +
                 ": the file there could not be read or moved aside; keeping the values in memory");
        }
        return false;
    }
    if (m_inFlight) {
        return m_lastWriteOk;  // these changes go in the write after the one under way
    }
    // Swaps the list into the writer and leaves m_changes empty. This needs an idle writer, which
    // the m_inFlight check above ensures.
    m_writer->Submit(m_changes);
    m_inFlight = true;
    m_rewrite = false;
    SetDirty(false);
    // Tells how the last collected write went, not the one just submitted; its result comes with a
    // later Collect.
    return m_lastWriteOk;
}

bool FileSettingsStore::Flush() {
    if (!m_keepOff && !dirty() && !m_inFlight) {
        // Nothing to store: a look at the file, for what other games saved (and to write it
        // again if it was deleted behind the game's back).
        m_rewrite = true;
        SetDirty(true);
    }
    // A write under way when the flush came makes one more for the changes that waited.
    for (int round = 0; round < 2; ++round) {
        // With a write under way and newer changes waiting, round 0 submits nothing and only waits
        // for that write; round 1 then submits the rest. A failed write ends the loop, leaving the
        // retry to the next Save.
        Save();
        if (m_writer) {
            m_writer->WaitIdle();
            Collect();
        }
        if (!dirty() || !m_lastWriteOk || m_keepOff) {
            break;
        }
    }
    return SetFlushResult(!dirty() && m_lastWriteOk);
}

std::filesystem::path UserDataPath(std::string_view p_fileName) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG specification says relative paths are to be ignored, so they fall through to HOME.
    // p_fileName must be relative itself, as joining an absolute path would discard the folder.
    if (xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg) / "hairwhip" / p_fileName;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "hairwhip" / p_fileName;
    }
    return std::filesystem::path(".") / ("hairwhip-" + std::string(p_fileName));
}

std::string EncodeSettings(const SettingsMap& p_values) {
    std::string text;
    EncodeSettingsInto(p_values, text);
    return text;
}

// As the JSON library prints an object with an indent of 2 and keys sorted; written by hand so
// that a save in a frame reuses its buffer instead of building a document.
void EncodeSettingsInto(const SettingsMap& p_values, std::string& r_text) {
    static constexpr char kHex[] = "0123456789abcdef";
    r_text.clear();
    // Without this case an empty map would print a blank line between the braces.
    if (p_values.empty()) {
        r_text += "{}\n";
        return;
    }
    r_text += "{\n";
    bool first = true;
    // Nothing is sorted here; the order of the keys in the file is the order in which SettingsMap
    // iterates.
    for (const auto& [key, value] : p_values) {
        r_text += first ? "  \"" : ",\n  \"";
        first = false;
        for (const char c : key) {
            const auto u = static_cast<unsigned char>(c);
            switch (c) {
                case '"': r_text += "\\\""; break;
                case '\\': r_text += "\\\\"; break;
                case '\b': r_text += "\\b"; break;
                case '\f': r_text += "\\f"; break;
                case '\n': r_text += "\\n"; break;
                case '\r': r_text += "\\r"; break;
                case '\t': r_text += "\\t"; break;
                default:
                    if (u < 0x20) {
                        r_text += "\\u00";
                        r_text += kHex[u >> 4];
                        r_text += kHex[u & 0xF];
                    } else {
                        r_text += c;  // keys are valid UTF-8, checked on the way in
                    }
            }
        }
        r_text += "\": ";
        // The longest value, -2147483648, takes 11 characters, so to_chars cannot run out of room
        // and ec needs no check.
        char digits[16];
        const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
        r_text.append(digits, end);
    }
    r_text += "\n}\n";
}

bool DecodeSettings(std::string_view p_text, SettingsMap& r_values, std::string& r_problem, SettingsMap* r_salvaged) {
    r_values.clear();
    if (r_salvaged != nullptr) {
        r_salvaged->clear();
    }
    if (p_text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        r_problem = p_text.empty() ? "the file is empty" : "the file holds only white space";
        return false;
    }
    Json root;
    if (!json_limits::Parse(p_text, root, r_problem)) {
        r_problem = "not JSON: " + r_problem;
        return false;
    }
    if (!root.is_object()) {
        r_problem = std::string("expected an object of integers, found ") + root.type_name();
        return false;
    }
    // Collected in a local map, so that r_values stays empty unless every entry is good.
    SettingsMap values;
    std::string firstProblem;
    for (const auto& [key, value] : root.items()) {
        if (const auto number = json_limits::ToInteger<std::int32_t>(value)) {
            values.emplace(key, *number);
            continue;
        }
        // Only the first bad entry is described, but the loop goes on so that good entries after
        // it are still salvaged.
        if (!firstProblem.empty()) {
            continue;
        }
        const std::string where = "value of " + Shown(Json(key));
        // An integer that ToInteger refused can only be too large or too small. So 3000000000 and
        // 1e12 are reported as out of range, while 1.5 and "12" are reported as not an integer.
        const bool outOfRange =
            value.is_number_integer() || (value.is_number_float() && std::fabs(value.get<double>()) > 2147483648.0);
        firstProblem = where + (outOfRange ? " is outside the 32-bit integer range" : " is not an integer") +
                       " (found " + Shown(value) + ")";
    }
    if (!firstProblem.empty()) {
        r_problem = std::move(firstProblem);
        if (r_salvaged != nullptr) {
            *r_salvaged = std::move(values);
        }
        return false;
    }
    r_values = std::move(values);
    return true;
}

}  // namespace engine
