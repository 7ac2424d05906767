/*
 * Packs a run recording into a short URL-safe text and unpacks it again. Packer writes numbers and
 * strings one after another without names or types, so RunFromShareText must read the fields in
 * exactly the order and form RunToShareText wrote them; a change to one needs the same change to
 * the other. Unpacking throws InputError at the first thing it cannot read, then sends the result
 * through JSON and ParseRunRecording, whose range checks it relies on. LoadWatchedRun chooses
 * between such a text and a recording's file.
 */
#include "app/run_share.h"

#include <cstdint>
#include <cstring>

#include "engine/services/json_limits.h"

namespace app {
namespace {

// The bits of a value as another type of that size (the browser build's library has no bit_cast).
template <typename To, typename From>
To BitsAs(const From& p_value) {
    static_assert(sizeof(To) == sizeof(From));
    To out;
    std::memcpy(&out, &p_value, sizeof(To));
    return out;
}

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::size_t kMaxText = 4u << 20;  // a link's fragment, and then some
constexpr std::uint8_t kRawTime = 0x80;     // an event's time that is no frame's start follows in full
constexpr std::uint8_t kCancelled = 0x40;   // a lift the system made: a cancel, not a release

class Packer {
public:
    void Byte(std::uint8_t p_value) { m_bytes.push_back(static_cast<char>(p_value)); }
    void Unsigned(std::uint64_t p_value) {
        // Seven bits to a byte, lowest first, with the top bit set while more follow: 300 becomes
        // 0xac 0x02, and 0 still takes one byte.
        for (; p_value >= 0x80; p_value >>= 7) Byte(static_cast<std::uint8_t>(p_value | 0x80));
        Byte(static_cast<std::uint8_t>(p_value));
    }
    void Signed(std::int64_t p_value) {
        // Folds the sign into the lowest bit so that small negatives stay short: 0, -1, 1, -2
        // become 0, 1, 2, 3. Shifting right by 63 spreads the sign over all the bits.
        Unsigned((static_cast<std::uint64_t>(p_value) << 1) ^ static_cast<std::uint64_t>(p_value >> 63));
    }
    // The bit pattern is packed, not a rounded decimal, so the value comes back exactly; 0.0 takes
    // one byte, 13.5 takes nine.
    void Double(double p_value) { Unsigned(BitsAs<std::uint64_t>(p_value)); }
    void Float(float p_value) { Unsigned(BitsAs<std::uint32_t>(p_value)); }
    void Text(std::string_view p_text) {
        Unsigned(p_text.size());
        m_bytes.append(p_text);
    }
    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

class Unpacker {
public:
    // Only a view is kept: the bytes must outlive the Unpacker.
    explicit Unpacker(std::string_view p_bytes) : m_bytes(p_bytes) {}
    std::uint8_t Byte() {
        if (m_at >= m_bytes.size()) throw InputError("the shared run is cut short");
        return static_cast<std::uint8_t>(m_bytes[m_at++]);
    }
    std::uint64_t Unsigned() {
        std::uint64_t value = 0;
        // Ten bytes at most (shifts 0 to 63), the longest a 64-bit number needs; a tenth that
        // still says more follow ends in the throw below.
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = Byte();
            value |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return value;
        }
        throw InputError("the shared run holds a number too long");
    }
    std::int64_t Signed() {
        const std::uint64_t u = Unsigned();
        // Undoes Packer::Signed: 3 gives 1 ^ -1, which is -2.
        return static_cast<std::int64_t>(u >> 1) ^ -static_cast<std::int64_t>(u & 1);
    }
    double Double() { return BitsAs<double>(Unsigned()); }
    float Float() {
        const std::uint64_t u = Unsigned();
        if (u > 0xffffffffu) throw InputError("the shared run holds a bad float");
        return BitsAs<float>(static_cast<std::uint32_t>(u));
    }
    std::size_t Count(std::size_t p_max, const char* p_what) {
        const std::uint64_t n = Unsigned();
        // Compared in 64 bits before the cast, since size_t may have only 32 and would cut a huge
        // count down to a small one.
        if (n > p_max) throw InputError(std::string("the shared run holds too many ") + p_what);
        return static_cast<std::size_t>(n);
    }
    std::string Text(std::size_t p_max) {
        const std::size_t n = Count(p_max, "letters in a name");
        // Compares with what is left rather than adding n to m_at; m_at never passes the end, so
        // the subtraction cannot wrap.
        if (m_bytes.size() - m_at < n) throw InputError("the shared run is cut short");
        std::string out(m_bytes.substr(m_at, n));
        m_at += n;
        return out;
    }
    bool done() const { return m_at == m_bytes.size(); }

private:
    std::string_view m_bytes;
    std::size_t m_at = 0;
};

std::string Base64(const std::string& p_bytes) {
    std::string out;
    out.reserve((p_bytes.size() * 4 + 2) / 3);
    for (std::size_t i = 0; i < p_bytes.size(); i += 3) {
        std::uint32_t n = static_cast<std::uint8_t>(p_bytes[i]) << 16;
        if (i + 1 < p_bytes.size()) n |= static_cast<std::uint8_t>(p_bytes[i + 1]) << 8;
        if (i + 2 < p_bytes.size()) n |= static_cast<std::uint8_t>(p_bytes[i + 2]);
        // A full group gives four letters; a last one of 1 or 2 bytes gives 2 or 3, with no
        // padding sign: the single byte 0x4d becomes "TQ".
        const std::size_t chars = p_bytes.size() - i >= 3 ? 4 : p_bytes.size() - i + 1;
        for (std::size_t c = 0; c < chars; ++c) out.push_back(kAlphabet[(n >> (18 - 6 * c)) & 63]);
    }
    return out;
}

std::string FromBase64(std::string_view p_text) {
    std::string out;
    std::uint32_t n = 0;
    int bits = 0;
    for (const char c : p_text) {
        const std::size_t v = kAlphabet.find(c);
        if (v == std::string_view::npos) throw InputError("the shared run holds a letter that is not in its alphabet");
        // Bits already written out run off the top of n; only the lowest ones count, fewer than 8
        // after each letter. "TQ" gathers 12 bits, gives 0x4d and drops the 4 left over.
        n = (n << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((n >> bits) & 0xff));
        }
    }
    return out;
}

// The event kinds in the packed form.
enum : std::uint8_t { kDown, kDrag, kUp, kPress };

}  // namespace

std::string RunToShareText(const RunRecording& p_run) {
    Packer p;
    p.Text(p_run.level);
    p.Signed(p_run.clock.frame);
    p.Double(p_run.clock.time);
    p.Double(p_run.clock.fixedTime);
    p.Double(p_run.clock.accumulator);
    for (const std::uint32_t word : p_run.random.s) p.Unsigned(word);
    p.Unsigned(p_run.settings.size());
    for (const auto& [key, value] : p_run.settings) {
        p.Text(key);
        p.Signed(value);
    }
    p.Signed(p_run.result.endScene);
    p.Signed(p_run.result.coins);
    p.Double(p_run.result.seconds);

    const auto& frames = p_run.input.frameTimes;
    std::size_t runs = 0;
    // Runs are told apart by bits, not by value: 0.0 and -0.0 stay distinct, and a NaN equals
    // itself, without which the loop below would never move past it. Lengths a, a, b pack as 2
    // runs: (a, 2), (b, 1).
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (i == 0 || BitsAs<std::uint32_t>(frames[i]) != BitsAs<std::uint32_t>(frames[i - 1])) ++runs;
    p.Unsigned(runs);
    for (std::size_t i = 0; i < frames.size();) {
        std::size_t j = i;
        while (j < frames.size() && BitsAs<std::uint32_t>(frames[j]) == BitsAs<std::uint32_t>(frames[i])) ++j;
        p.Float(frames[i]);
        p.Unsigned(j - i);
        i = j;
    }

    // An event's time is the start of a frame: the frames since the last event's say it, as the
    // world adds the frame lengths up.
    p.Unsigned(p_run.input.events.size());
    // With a start of 10.0 and frames of 0.5, an event at 11.0 packs as 2 frames and a second one
    // at 11.0 as 0. The reader repeats these very additions, so its sums match to the bit.
    double frameStart = p_run.clock.time;
    std::size_t frame = 0, lastFrame = 0;
    for (const InputEvent& e : p_run.input.events) {
        while (frame < frames.size() && frameStart < e.time) frameStart += static_cast<double>(frames[frame++]);
        const bool raw = frameStart != e.time;
        const bool cancelled = e.kind == InputEvent::Kind::Cancel;
        const std::uint8_t kind = e.kind == InputEvent::Kind::Down              ? kDown
                                  : e.kind == InputEvent::Kind::Drag            ? kDrag
                                  : e.kind == InputEvent::Kind::Up || cancelled ? kUp
                                                                                : kPress;
        // One byte: the kind in bits 0-1, the finger in bits 2-5, then the cancel and raw-time
        // flags. A cancel of finger 1 is 2 | 4 | 0x40 = 0x46.
        p.Byte(
            static_cast<std::uint8_t>(kind | (e.pointer << 2) | (cancelled ? kCancelled : 0) | (raw ? kRawTime : 0)));
        if (raw) {
            // lastFrame stays put, because the reader does not advance its frames for such an
            // event; the next frame count covers the gap.
            p.Double(e.time);
        } else {
            p.Unsigned(frame - lastFrame);
            lastFrame = frame;
        }
        if (kind == kDown || kind == kDrag) {
            p.Float(e.value.x);
            p.Float(e.value.y);
        } else if (kind == kPress) {
            p.Text(e.button);
        }
    }
    return std::string(kShareTextPrefix) + Base64(p.bytes());
}

RunRecording RunFromShareText(std::string_view p_text, const std::string& p_expectedLevel) {
    if (p_text.size() > kMaxText) throw InputError("the shared run is longer than any run of this game");
    if (!p_text.starts_with(kShareTextPrefix)) throw InputError("not a shared run of this game (it begins \"hw1.\")");
    const std::string bytes = FromBase64(p_text.substr(kShareTextPrefix.size()));
    Unpacker u(bytes);
    RunRecording run;
    run.level = u.Text(64);
    if (!p_expectedLevel.empty() && run.level != p_expectedLevel)
        throw InputError("the shared run was made on another build of the level (" + run.level + ", this one is " +
                         p_expectedLevel + "), so it would not replay the same");
    run.clock.frame = u.Signed();
    // Any bit pattern gets through here. The ranges are checked by ParseRunRecording at the end,
    // where a NaN, which JSON text holds as null, is refused.
    run.clock.time = u.Double();
    run.clock.fixedTime = u.Double();
    run.clock.accumulator = u.Double();
    for (std::uint32_t& word : run.random.s) {
        const std::uint64_t w = u.Unsigned();
        if (w > 0xffffffffu) throw InputError("the shared run's random state is bad");
        word = static_cast<std::uint32_t>(w);
    }
    const std::size_t settings = u.Count(RunRecording::kMaxSettings, "settings");
    for (std::size_t i = 0; i < settings; ++i) {
        std::string key = u.Text(256);
        run.settings[key] = static_cast<std::int32_t>(u.Signed());
    }
    run.result.endScene = static_cast<int>(u.Signed());
    run.result.coins = static_cast<std::int32_t>(u.Signed());
    run.result.seconds = u.Double();

    const std::size_t runs = u.Count(RunRecording::kMaxFrames, "frames");
    for (std::size_t i = 0; i < runs; ++i) {
        const float dt = u.Float();
        // The limit is what remains of kMaxFrames: after 860000 frames, a run of more than 4000 is
        // refused before the insert allocates anything.
        const std::size_t count = u.Count(RunRecording::kMaxFrames - run.input.frameTimes.size(), "frames");
        run.input.frameTimes.insert(run.input.frameTimes.end(), count, dt);
    }
    const std::size_t events = u.Count(RunRecording::kMaxFrames * 4, "events");
    double frameStart = run.clock.time;
    std::size_t frame = 0;
    for (std::size_t i = 0; i < events; ++i) {
        const std::uint8_t head = u.Byte();
        InputEvent e;
        const std::uint8_t kind = head & 3;
        e.pointer = (head >> 2) & 0x0f;
        if (e.pointer >= 10) throw InputError("the shared run names a finger beyond the tenth");
        const bool cancelled = (head & kCancelled) != 0;
        if (cancelled && kind != kUp) throw InputError("the shared run cancels something that is no finger's lift");
        if (head & kRawTime) {
            e.time = u.Double();
        } else {
            // Bounded by the frames left, which keeps frame++ within frameTimes.
            const std::size_t ahead = u.Count(run.input.frameTimes.size() - frame, "frames between events");
            for (std::size_t k = 0; k < ahead; ++k) frameStart += static_cast<double>(run.input.frameTimes[frame++]);
            e.time = frameStart;
        }
        e.kind = kind == kDown   ? InputEvent::Kind::Down
                 : kind == kDrag ? InputEvent::Kind::Drag
                 : kind == kUp   ? (cancelled ? InputEvent::Kind::Cancel : InputEvent::Kind::Up)
                                 : InputEvent::Kind::Press;
        if (kind == kDown || kind == kDrag) {
            e.value.x = u.Float();
            e.value.y = u.Float();
        } else if (kind == kPress) {
            e.button = u.Text(256);
        }
        run.input.events.push_back(std::move(e));
    }
    if (!u.done()) throw InputError("the shared run has bytes past its end");
    // The same checks as a recording's file: what is packed here is read as that.
    return ParseRunRecording(RunRecordingToJson(run), "the shared run", p_expectedLevel);
}

RunRecording LoadWatchedRun(const std::string& p_what) {
    // A share text further in counts only right after '#' or '=', so a path such as
    // "runs/hw1.json" is still read as a file.
    const std::size_t at = p_what.find(kShareTextPrefix);
    const bool shared = p_what.starts_with(kShareTextPrefix) ||
                        (at != std::string::npos && at > 0 && (p_what[at - 1] == '#' || p_what[at - 1] == '='));
    if (shared) return RunFromShareText(std::string_view(p_what).substr(at), ContentHash());
    return LoadRunRecording(p_what, ContentHash());
}

}  // namespace app
