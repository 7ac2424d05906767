#include "engine/services/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

namespace engine {

namespace {

using Json = nlohmann::json;
using json_limits::Shown;

SettingsStore* g_current = nullptr;  // nullptr: the default store

SettingsStore& DefaultStore()
{
    static MemorySettingsStore store;
    return store;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsValidUtf8(std::string_view p_text)
{
    std::size_t i = 0;
    while (i < p_text.size()) {
        const auto c = static_cast<unsigned char>(p_text[i]);
        std::size_t length = 0;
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
            return false;
        }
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

std::string Quoted(const std::filesystem::path& p_path)
{
    return "\"" + p_path.string() + "\"";
}

std::string ErrnoText(int p_errno)
{
    return std::strerror(p_errno);
}

// Renames the file to <name>.corrupt, or .corrupt.1, .corrupt.2, ... if taken. Returns the new
// path, or nothing with r_error set.
std::optional<std::filesystem::path> SetAside(const std::filesystem::path& p_path, std::string& r_error)
{
    for (int n = 0; n < 1000; ++n) {
        std::filesystem::path target = p_path;
        target += n == 0 ? std::string(".corrupt") : ".corrupt." + std::to_string(n);
        std::error_code ec;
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

bool WriteAll(int p_fd, std::string_view p_text)
{
    while (!p_text.empty()) {
        const ssize_t n = ::write(p_fd, p_text.data(), p_text.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p_text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Makes a rename inside the folder durable; a failure here loses nothing that is not also lost
// by a power cut a moment earlier, so it is not reported.
void SyncFolder(const std::filesystem::path& p_folder)
{
    const int fd = ::open(p_folder.empty() ? "." : p_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

SettingsStore::~SettingsStore() = default;

SettingsStore& SettingsStore::Current()
{
    return g_current != nullptr ? *g_current : DefaultStore();
}

SettingsStore* SettingsStore::SetCurrent(SettingsStore* p_store)
{
    SettingsStore* previous = &Current();
    g_current = p_store;
    return previous;
}

bool MemorySettingsStore::HasKey(const std::string& p_key) const
{
    return m_values.find(p_key) != m_values.end();
}

std::int32_t MemorySettingsStore::GetInt(const std::string& p_key, std::int32_t p_defaultValue) const
{
    const auto it = m_values.find(p_key);
    return it != m_values.end() ? it->second : p_defaultValue;
}

void MemorySettingsStore::SetInt(const std::string& p_key, std::int32_t p_value)
{
    const auto it = m_values.find(p_key);
    if (it != m_values.end()) {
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

void MemorySettingsStore::DeleteKey(const std::string& p_key)
{
    if (m_values.erase(p_key) > 0) {
        SetDirty(true);
    }
}

void MemorySettingsStore::DeleteAll()
{
    if (!m_values.empty()) {
        m_values.clear();
        SetDirty(true);
    }
}

bool MemorySettingsStore::Save()
{
    SetDirty(false);
    return true;
}

void MemorySettingsStore::Load(SettingsMap p_values)
{
    m_values = std::move(p_values);
    SetDirty(false);
}

FileSettingsStore::FileSettingsStore(std::filesystem::path p_path) : m_path(std::move(p_path))
{
    std::string text;
    bool missing = false;
    if (const auto readError = json_limits::ReadFile(m_path, json_limits::kMaxSettingsBytes, text, &missing)) {
        if (readError->tooLarge) {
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

void FileSettingsStore::SetAsideCorrupt(const std::string& p_problem, SettingsMap p_salvaged)
{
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
        Log::Error("settings file " + Quoted(m_path) + " is corrupt: " + p_problem + "; moved it to " +
                   Quoted(*aside) + " and " + kept);
        // Written afresh at the next save, so that they outlive the file set aside.
        Load(std::move(p_salvaged));
        SetDirty(!values().empty());
    } else {
        m_keepOff = true;
        Log::Error("settings file " + Quoted(m_path) + " is corrupt: " + p_problem +
                   "; could not move it aside (" + asideError + "), so " + kept +
                   " and will not write over it");
        Load(std::move(p_salvaged));
    }
}

std::filesystem::path FileSettingsStore::DefaultPath()
{
    return UserDataPath("settings.json");
}

bool FileSettingsStore::Save()
{
    if (!dirty()) {
        return true;
    }
    auto fail = [this](std::string p_message) {
        if (p_message != m_lastError) {
            Log::Error(p_message);
            m_lastError = std::move(p_message);
        }
        return false;
    };
    if (m_keepOff) {
        return fail("not saving settings to " + Quoted(m_path) +
                    ": the file there could not be read or moved aside; keeping the values in memory");
    }

    const std::filesystem::path folder = m_path.parent_path();
    const std::string failure = "cannot save settings to " + Quoted(m_path) + ": ";
    const std::string keeping = "; keeping the values and retrying";
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            return fail(failure + "cannot create folder " + Quoted(folder) + " (" + ec.message() + ")" + keeping);
        }
    }

    std::filesystem::path temp = m_path;
    temp += ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int error = errno;
        return fail(failure + "cannot create " + Quoted(temp) + " (" + ErrnoText(error) + ")" + keeping);
    }
    const std::string text = EncodeSettings(values());
    const char* step = nullptr;
    if (!WriteAll(fd, text)) {
        step = "write";
    } else if (::fsync(fd) != 0) {
        step = "sync";
    }
    int error = errno;
    if (::close(fd) != 0 && step == nullptr) {
        step = "close";
        error = errno;
    }
    if (step == nullptr && ::rename(temp.c_str(), m_path.c_str()) != 0) {
        step = "rename";
        error = errno;
    }
    if (step != nullptr) {
        ::unlink(temp.c_str());
        return fail(failure + step + " failed (" + ErrnoText(error) + ")" + keeping);
    }
    SyncFolder(folder);

    SetDirty(false);
    if (!m_lastError.empty()) {
        Log::Info("settings saved to " + Quoted(m_path) + " again");
        m_lastError.clear();
    }
    return true;
}

std::filesystem::path UserDataPath(std::string_view p_fileName)
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg) / "hairwhip" / p_fileName;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "hairwhip" / p_fileName;
    }
    return std::filesystem::path(".") / ("hairwhip-" + std::string(p_fileName));
}

std::string EncodeSettings(const SettingsMap& p_values)
{
    Json object = Json::object();
    for (const auto& [key, value] : p_values) {
        object[key] = value;
    }
    // Keys are checked on the way in, so the replacement never happens; it only rules out a throw.
    return object.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool DecodeSettings(std::string_view p_text, SettingsMap& r_values, std::string& r_problem,
                    SettingsMap* r_salvaged)
{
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
    SettingsMap values;
    std::string firstProblem;
    for (const auto& [key, value] : root.items()) {
        if (const auto number = json_limits::ToInteger<std::int32_t>(value)) {
            values.emplace(key, *number);
            continue;
        }
        if (!firstProblem.empty()) {
            continue;
        }
        const std::string where = "value of " + Shown(Json(key));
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
