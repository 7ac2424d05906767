/*
 * Turns a path into a parsed JSON document under limits on size, depth and number range, and words
 * what goes wrong for a message. ReadFile delivers the bytes, Parse runs Prescan over them before
 * the library builds anything, and ReadJsonFile chains the two and throws on a problem. The
 * conversions answer an empty optional for a value they refuse, and IntegerProblem and
 * FloatProblem then word the reason from that same value. No state is kept between calls.
 */
#include "engine/services/json_limits.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/scene/serialization_context.h"

namespace engine::json_limits {
namespace {

using json = nlohmann::json;

constexpr std::size_t kShownLength = 40;

std::string Bytes(std::size_t p_count) { return std::to_string(p_count) + " bytes"; }

// The parser's own message without its "[json.exception.parse_error.101] parse error at line
// 1, column 5: " prefix, which Parse replaces with its own place.
std::string_view Detail(std::string_view p_what) {
    // Cuts in two steps: first through "] ", then, if the rest starts with "parse error ", through
    // the next ": ". A message lacking either part keeps its text from there on.
    if (const auto end = p_what.find("] "); end != std::string_view::npos) p_what.remove_prefix(end + 2);
    if (p_what.substr(0, 12) == "parse error ") {
        if (const auto colon = p_what.find(": "); colon != std::string_view::npos) p_what.remove_prefix(colon + 2);
    }
    return p_what;
}

// What the parser would build deeper than the limit, or a number beyond a double: both found
// by one pass over the text before the parser runs. Text that is not JSON may be misread here,
// but then the parser refuses it anyway; on a valid prefix this pass and the parser agree.
std::optional<std::string> Prescan(std::string_view p_text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < p_text.size(); ++i) {
        const char c = p_text[i];
        if (inString) {
            // The character after a backslash is skipped unread, so an escaped quote does not end
            // the string. Brackets and digits inside strings must not count as structure.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '[':
            case '{':
                // With a limit of 64, the 64th open bracket passes and the 65th is refused at its
                // own position.
                if (++depth > kMaxDepth)
                    return Place(p_text, i) + ": nested deeper than " + std::to_string(kMaxDepth) + " levels";
                break;
            case ']':
            case '}': --depth; break;
            case '-':
            case '0':
            case '1':
            case '2':
            case '3':
            case '4':
            case '5':
            case '6':
            case '7':
            case '8':
            case '9': {
                std::size_t end = i + 1;
                bool floating = false;
                while (end < p_text.size()) {
                    const char d = p_text[end];
                    if (d == '.' || d == 'e' || d == 'E') {
                        floating = true;
                    } else if (!(d >= '0' && d <= '9') && d != '+' && d != '-') {
                        break;
                    }
                    ++end;
                }
                // Integers too long for 64 bits are read as doubles, so they can overflow as well.
                if (floating || end - i > 18) {
                    // strtod needs a terminated string, which a view into the middle of the text
                    // is not.
                    const std::string token(p_text.substr(i, end - i));
                    char* stop = nullptr;
                    const double value = std::strtod(token.c_str(), &stop);
                    // Only overflow is refused: 1e400 becomes infinity and is reported, while
                    // 1e-400 becomes 0 and passes.
                    if (std::isinf(value))
                        return Place(p_text, i) + ": the number " +
                               (token.size() > 24 ? token.substr(0, 21) + "..." : token) +
                               " is beyond the range of a double";
                }
                // The loop's own ++i then lands on the first character after the number, which may
                // be a closing bracket that must be counted.
                i = end - 1;
                break;
            }
            default: break;
        }
    }
    return std::nullopt;
}

void AppendShown(const json& p_value, std::string& r_out, int p_depth) {
    // Appending stops once the text is past the limit, so the cost depends on the excerpt and not
    // on the size of the value. The result may overshoot; Shown makes the final cut.
    if (r_out.size() > kShownLength) return;
    switch (p_value.type()) {
        case json::value_t::array: {
            r_out += '[';
            bool first = true;
            for (const json& e : p_value) {
                // Besides the length, depth ends the recursion: a non-empty array at depth 9 reads
                // as [...].
                if (r_out.size() > kShownLength || p_depth > 8) {
                    r_out += "...";
                    break;
                }
                if (!first) r_out += ',';
                first = false;
                AppendShown(e, r_out, p_depth + 1);
            }
            r_out += ']';
            break;
        }
        case json::value_t::object: {
            r_out += '{';
            bool first = true;
            for (auto it = p_value.begin(); it != p_value.end(); ++it) {
                if (r_out.size() > kShownLength || p_depth > 8) {
                    r_out += "...";
                    break;
                }
                if (!first) r_out += ',';
                first = false;
                // Wrapping the key in a JSON string gets it quoted and escaped like any other
                // string.
                AppendShown(json(it.key().substr(0, kShownLength)), r_out, p_depth + 1);
                r_out += ':';
                AppendShown(it.value(), r_out, p_depth + 1);
            }
            r_out += '}';
            break;
        }
        case json::value_t::string: {
            const auto& s = p_value.get_ref<const std::string&>();
            // One character more than the limit is kept, so that a shortened string is still too
            // long and Shown marks it with dots. The cut may split a UTF-8 sequence, which dump
            // would throw on without the replace handler.
            r_out += json(s.substr(0, kShownLength + 1)).dump(-1, ' ', false, json::error_handler_t::replace);
            break;
        }
        default: r_out += p_value.dump(); break;
    }
}

}  // namespace

const char* NotRegular(unsigned p_mode) {
    if (S_ISREG(p_mode)) return nullptr;
    if (S_ISDIR(p_mode)) return "a folder";
    if (S_ISFIFO(p_mode)) return "a pipe, not a file";
    if (S_ISSOCK(p_mode)) return "a socket, not a file";
    if (S_ISCHR(p_mode) || S_ISBLK(p_mode)) return "a device, not a file";
    return "not a regular file";
}

std::optional<FileProblem> ReadFile(const std::filesystem::path& p_path, std::size_t p_maxBytes, std::string& r_bytes,
                                    bool* r_missing) {
    r_bytes.clear();
    if (r_missing) *r_missing = false;
    // Non-blocking, so that a pipe or a device in the file's place cannot hang the open; such
    // files are refused before anything is read.
    const int fd = ::open(p_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist
        // either. Without r_missing both cases are ordinary open errors.
        if (r_missing && (error == ENOENT || error == ENOTDIR)) {
            *r_missing = true;
            return std::nullopt;
        }
        return FileProblem{std::string("cannot be opened (") + std::strerror(error) + ")"};
    }
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Asks the open descriptor rather than the path, so the type and size checked belong to the
    // very file that is read.
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        return FileProblem{std::string("cannot be read (") + std::strerror(error) + ")"};
    }
    // A folder gets this message too, but notAFile stays false for it.
    if (const char* kind = NotRegular(info.st_mode))
        return FileProblem{std::string("cannot be read: it is ") + kind, false, !S_ISDIR(info.st_mode)};
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    if (size > p_maxBytes)
        return FileProblem{"is " + Bytes(static_cast<std::size_t>(size)) + ", more than the limit of " +
                               Bytes(p_maxBytes),
                           true};
    r_bytes.reserve(static_cast<std::size_t>(size));
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            // r_bytes never exceeds the limit, so the subtraction cannot wrap. With a limit of 10
            // and 8 bytes held, a read of 3 is refused because only 2 fit.
            if (static_cast<std::size_t>(n) > p_maxBytes - r_bytes.size()) {
                r_bytes.clear();
                return FileProblem{"is more than the limit of " + Bytes(p_maxBytes), true};
            }
            r_bytes.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            return std::nullopt;
        } else if (errno != EINTR) {
            // A read interrupted by a signal (EINTR) goes round the loop again; any other error
            // drops the bytes already read, so the caller never gets a partial file.
            const int error = errno;
            r_bytes.clear();
            return FileProblem{std::string("cannot be read (") + std::strerror(error) + ")"};
        }
    }
}

bool Parse(std::string_view p_text, json& r_doc, std::string& r_problem) {
    r_doc = nullptr;
    // Has to come before the parser, so that a text nested too deeply never becomes a tree.
    if (auto problem = Prescan(p_text)) {
        r_problem = std::move(*problem);
        return false;
    }
    try {
        r_doc = json::parse(p_text);
        return true;
    } catch (const json::parse_error& e) {
        r_problem = Place(p_text, e.byte > 0 ? e.byte - 1 : 0) + ": " + std::string(Detail(e.what()));
    } catch (const json::exception& e) {
        // The prescan catches overflowing numbers; this is for anything the library adds.
        r_problem = std::string(Detail(e.what()));
    }
    r_doc = nullptr;
    return false;
}

json ReadJsonFile(const std::filesystem::path& p_path, std::size_t p_maxBytes) {
    std::string text;
    // No r_missing is passed, so a missing file throws as well.
    if (auto problem = ReadFile(p_path, p_maxBytes, text)) throw LoadError(p_path.string() + ": " + problem->text);
    json doc;
    std::string problem;
    if (!Parse(text, doc, problem)) throw LoadError(p_path.string() + ": not valid JSON: " + problem);
    return doc;
}

std::string Shown(const json& p_value) {
    std::string out;
    AppendShown(p_value, out, 0);
    if (out.size() > kShownLength) {
        // 37 bytes plus the dots make exactly 40.
        out.resize(kShownLength - 3);
        out += "...";
    }
    return out;
}

std::string Place(std::string_view p_text, std::size_t p_offset) {
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < p_offset && i < p_text.size(); ++i) {
        if (p_text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Whole numbers are accepted too, but those too long for a double's 53-bit precision come back
// rounded.
std::optional<double> ToDouble(const json& p_value) {
    if (!p_value.is_number()) return std::nullopt;
    const double d = p_value.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<float> ToFloat(const json& p_value) {
    const auto d = ToDouble(p_value);
    // The range is checked before the cast, because converting a double beyond float's range is
    // undefined. 1e39 is refused, while 1e-50 passes and becomes 0.
    if (!d || std::fabs(*d) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(*d);
}

// Does not compare the value with the limits: a whole number is reported as out of range whatever
// it is, so this is for values that a conversion has already refused. 3.0 gives "expected a whole
// number, got 3.0".
std::string IntegerProblem(const json& p_value, long long p_min, unsigned long long p_max) {
    if (!p_value.is_number_integer()) return "expected a whole number, got " + Shown(p_value);
    return "number out of range: " + Shown(p_value) + " (expected " + std::to_string(p_min) + " to " +
           std::to_string(p_max) + ")";
}

std::string FloatProblem(const json& p_value) {
    if (!p_value.is_number()) return "expected a number, got " + Shown(p_value);
    return "number out of range: " + Shown(p_value);
}

}  // namespace engine::json_limits
