/*
 * Turns the bytes of a RIFF/WAVE file into a mono float clip. ReadWavFile loads the bytes and
 * hands them to DecodeWav, which walks the chunks, has ReadFormat check the "fmt " chunk, and
 * keeps a view of the "data" chunk until the walk ends. Only then are the two combined, so the
 * chunks may come in either order. Each problem ends the work with a LoadError, and the later
 * steps rely on the limits checked before them.
 */
#include "engine/audio/wav_reader.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/scene/serialization_context.h"
#include "engine/services/json_limits.h"

namespace engine {
namespace {

// Puts a little-endian value together byte by byte, so the host's byte order does not matter: 44
// AC 00 00 gives 0xAC44, or 44100. Going through unsigned char stops bytes of 0x80 and above from
// sign-extending over the higher bits. The caller must make sure that at + 3 lies inside b.
std::uint32_t U32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t U16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

struct Format {
    std::uint16_t tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bits = 0;
};

Format ReadFormat(std::string_view p_chunk) {
    // The fields below end at byte 15, so this one check covers all the fixed reads.
    if (p_chunk.size() < 16)
        throw LoadError("the \"fmt \" chunk is too short (" + std::to_string(p_chunk.size()) + " bytes)");
    Format f;
    f.tag = U16(p_chunk, 0);
    f.channels = U16(p_chunk, 2);
    f.rate = U32(p_chunk, 4);
    // Bytes 8 to 11, the byte rate, are skipped; nothing here depends on them.
    f.blockAlign = U16(p_chunk, 12);
    f.bits = U16(p_chunk, 14);
    if (f.tag == 0xFFFE) {  // extensible: the real format is the sub-format's first two bytes
        if (p_chunk.size() < 26) throw LoadError("the extensible \"fmt \" chunk is too short");
        f.tag = U16(p_chunk, 24);
    }
    if (f.channels < 1 || f.channels > 8) throw LoadError(std::to_string(f.channels) + " channels (1 to 8 are read)");
    if (f.rate < 1000 || f.rate > 192000)
        throw LoadError("sample rate " + std::to_string(f.rate) + " Hz is out of range (1000 to 192000)");
    const bool pcm16 = f.tag == 1 && f.bits == 16;
    const bool float32 = f.tag == 3 && f.bits == 32;
    if (!pcm16 && !float32)
        throw LoadError("format " + std::to_string(f.tag) + " with " + std::to_string(f.bits) +
                        "-bit samples (only 16-bit PCM and 32-bit float are read)");
    // Two channels of 16 bits must give 4. DecodeWav divides by blockAlign and steps through
    // frames with it; this match, with at least one channel and 2 or 4 bytes per sample, keeps it
    // above zero and each sample inside its frame.
    if (f.blockAlign != f.channels * (f.bits / 8))
        throw LoadError("block align " + std::to_string(f.blockAlign) + " does not match " +
                        std::to_string(f.channels) + " channels of " + std::to_string(f.bits) + " bits");
    return f;
}

}  // namespace

std::shared_ptr<AudioClip> DecodeWav(std::string_view p_bytes, std::string p_name) {
    if (p_bytes.size() > kMaxWavFileBytes)
        throw LoadError("oversized: " + std::to_string(p_bytes.size()) + " bytes (at most " +
                        std::to_string(kMaxWavFileBytes) + ")");
    if (p_bytes.size() < 12 || p_bytes.substr(0, 4) != "RIFF" || p_bytes.substr(8, 4) != "WAVE")
        throw LoadError("not a RIFF/WAVE file");
    std::optional<Format> format;
    std::optional<std::string_view> data;
    // Starts after the 12-byte RIFF header. The size field in bytes 4 to 7 is not consulted; the
    // length of p_bytes bounds the walk.
    std::size_t at = 12;
    while (at < p_bytes.size()) {
        if (p_bytes.size() - at < 8)
            throw LoadError("truncated: a chunk header is cut off at byte " + std::to_string(at));
        const std::string_view id = p_bytes.substr(at, 4);
        const std::uint32_t size = U32(p_bytes, at + 4);
        // Cannot wrap below zero, since the check above guarantees 8 bytes from at. Comparing size
        // with what is left also avoids adding an unchecked size to an offset.
        const std::size_t left = p_bytes.size() - at - 8;
        if (size > left)
            throw LoadError("truncated: the \"" + std::string(id) + "\" chunk holds " + std::to_string(size) +
                            " bytes but only " + std::to_string(left) + " follow");
        const std::string_view body = p_bytes.substr(at + 8, size);
        // Chunks with other ids are passed over, and a repeated "fmt " or "data" chunk replaces
        // the earlier one.
        if (id == "fmt ") {
            format = ReadFormat(body);
        } else if (id == "data") {
            data = body;
        }
        // A 5-byte chunk advances 8 + 5 + 1 = 14. If the last chunk is odd and has no pad byte, at
        // lands one past the end and the loop simply stops.
        at += 8 + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!format) throw LoadError("no \"fmt \" chunk");
    if (!data) throw LoadError("no \"data\" chunk");
    if (data->size() % format->blockAlign != 0)
        throw LoadError("truncated: the sample data ends inside a frame (" + std::to_string(data->size()) +
                        " bytes, frames of " + std::to_string(format->blockAlign) + ")");
    const std::size_t frames = data->size() / format->blockAlign;
    if (frames == 0) throw LoadError("no samples");
    // Divided as double so that a fraction of a second over the limit still counts; a clip of
    // exactly kMaxWavSeconds passes. Runs before the sample buffer is allocated.
    if (static_cast<double>(frames) / format->rate > kMaxWavSeconds)
        throw LoadError("oversized: " + std::to_string(frames / format->rate) + " seconds (at most " +
                        std::to_string(static_cast<int>(kMaxWavSeconds)) + ")");

    const std::size_t sampleBytes = format->bits / 8;
    const bool pcm16 = format->tag == 1;
    std::vector<float> samples(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        float sum = 0.0f;
        for (std::size_t c = 0; c < format->channels; ++c) {
            // In 16-bit stereo, frame 3, channel 1 starts at byte 3 * 4 + 1 * 2 = 14. The sample
            // is copied out with memcpy because the address need not be aligned for its type.
            const char* p = data->data() + f * format->blockAlign + c * sampleBytes;
            if (pcm16) {
                std::int16_t v;
                std::memcpy(&v, p, 2);
                // Maps -32768 to exactly -1 and 32767 to just under 1.
                sum += static_cast<float>(v) / 32768.0f;
            } else {
                float v;
                std::memcpy(&v, p, 4);
                // The test is negated because comparisons with NaN are false, so NaN fails it too.
                // Values beyond 1 but within 16 are kept as they are.
                if (!(v >= -16.0f && v <= 16.0f)) v = 0.0f;  // NaN or wild values would poison the mix
                sum += v;
            }
        }
        // The mean, not the sum, so the mix is no louder than its loudest channel: 1.0 and 0.0
        // give 0.5.
        samples[f] = sum / static_cast<float>(format->channels);
    }
    return std::make_shared<AudioClip>(std::move(p_name), std::move(samples), static_cast<int>(format->rate));
}

std::shared_ptr<AudioClip> ReadWavFile(const std::filesystem::path& p_file) {
    // Bounded by size first and again while reading, so a device file cannot grow it.
    std::string bytes;
    if (auto problem = json_limits::ReadFile(p_file, static_cast<std::size_t>(kMaxWavFileBytes), bytes))
        throw LoadError(problem->text);
    // DecodeWav only views bytes while it runs; the clip gets its own float samples, so the buffer
    // can go when this returns.
    return DecodeWav(bytes, p_file.stem().string());
}

}  // namespace engine
