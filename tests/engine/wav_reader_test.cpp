// WAV clips: the formats the game's sounds use decode to mono samples; every broken, cut-off or
// oversized file is refused with an error that names the file and the problem.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/asset_loaders.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/wav_reader.h"
#include "engine/scene/asset_database.h"
#include "engine/scene/serialization_context.h"

using namespace engine;

namespace {

// Writes the low byte first, as RIFF stores its numbers: 22050 (0x5622) becomes 22 56 00 00. The
// shifts make the result independent of the host's byte order.
void PutU32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU16(std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}
// By default the size field is the true body length. Passing p_size writes a different one, to
// fake a cut-off file. An odd body gets a pad byte that the size does not count: "abc" is stored
// as size 3 followed by four bytes.
std::string Chunk(const std::string& p_id, const std::string& p_body, std::uint32_t p_size = ~0u) {
    std::string c = p_id;
    PutU32(c, p_size == ~0u ? static_cast<std::uint32_t>(p_body.size()) : p_size);
    c += p_body;
    if (p_body.size() % 2) c.push_back('\0');
    return c;
}
// Builds the 16-byte format body. A p_blockAlign of 0 means "work it out": 2 for mono 16-bit, 8
// for stereo 32-bit. Another value is written as given, so that a case can disagree with the
// channels and bits.
std::string Fmt(std::uint16_t p_tag, std::uint16_t p_channels, std::uint32_t p_rate, std::uint16_t p_bits,
                std::uint16_t p_blockAlign = 0) {
    std::string f;
    PutU16(f, p_tag);
    PutU16(f, p_channels);
    PutU32(f, p_rate);
    const std::uint16_t align = p_blockAlign ? p_blockAlign : static_cast<std::uint16_t>(p_channels * p_bits / 8);
    PutU32(f, p_rate * align);
    PutU16(f, align);
    PutU16(f, p_bits);
    return f;
}
// The cast keeps the two's complement bits, so -32768 is written as 00 80.
std::string Pcm16(std::initializer_list<std::int16_t> p_values) {
    std::string d;
    for (std::int16_t v : p_values) PutU16(d, static_cast<std::uint16_t>(v));
    return d;
}
// The RIFF size counts "WAVE" and the chunks, but not the eight bytes of "RIFF" and the size
// itself.
std::string Riff(const std::string& p_chunks) {
    std::string r = "RIFF";
    PutU32(r, static_cast<std::uint32_t>(4 + p_chunks.size()));
    return r + "WAVE" + p_chunks;
}

class WavReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's files.
        dir = std::filesystem::temp_directory_path() / ("hw_wav_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        AssetDatabase::SetRoot(dir);
        // The asset database is static and outlives a test, so it is cleared before and after each
        // one.
        AssetDatabase::Clear();
        RegisterStandardAssetLoaders();
    }
    void TearDown() override {
        AssetDatabase::Clear();
        std::filesystem::remove_all(dir);
    }
    void Write(const std::string& p_name, const std::string& p_bytes) {
        // Binary mode keeps the bytes as they are. The temporary stream closes at the end of the
        // statement, so the file is complete before anything loads it.
        std::ofstream(dir / p_name, std::ios::binary) << p_bytes;
    }
    std::shared_ptr<AudioClip> Load(const std::string& p_name) {
        // The cast gives null if the asset is not an AudioClip, so callers assert the result
        // before using it.
        return std::dynamic_pointer_cast<AudioClip>(AssetDatabase::Load(p_name));
    }
    // Returns an empty string when the load succeeds, which then fails the callers' search for the
    // file name. Exceptions other than LoadError pass through and fail the test.
    std::string ErrorOf(const std::string& p_path) {
        try {
            AssetDatabase::Load(p_path);
        } catch (const LoadError& e) {
            return e.what();
        }
        return "";
    }
    std::filesystem::path dir;
};

}  // namespace

TEST_F(WavReaderTest, DecodesPcmAndFloatToMonoSkippingOtherChunks) {
    // An odd-sized chunk before the samples must be skipped with its pad byte.
    Write("pcm.wav",
          Riff(Chunk("fmt ", Fmt(1, 1, 22050, 16)) + Chunk("LIST", "abc") + Chunk("data", Pcm16({0, 16384, -32768}))));
    std::string floats;
    for (float v : {0.5f, -0.5f, 1.0f, 0.0f}) {
        std::uint32_t bits;
        // Copies the float's bits into an integer, so that PutU32 can write them in file order.
        std::memcpy(&bits, &v, 4);
        PutU32(floats, bits);
    }
    // Four floats in two channels make two frames: (0.5, -0.5) and (1, 0).
    Write("float.wav", Riff(Chunk("fmt ", Fmt(3, 2, 48000, 32)) + Chunk("data", floats)));

    auto pcm = Load("pcm.wav");
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->name(), "pcm");
    EXPECT_EQ(pcm->frequency(), 22050);
    ASSERT_EQ(pcm->sampleCount(), 3);
    // 16-bit samples are divided by 32768, so 16384 gives 0.5 and -32768 gives exactly -1.
    EXPECT_FLOAT_EQ(pcm->samples()[1], 0.5f);
    EXPECT_FLOAT_EQ(pcm->samples()[2], -1.0f);
    EXPECT_NEAR(pcm->length(), 3.0f / 22050.0f, 1e-7f);

    auto stereo = Load("float.wav");
    ASSERT_TRUE(stereo);
    EXPECT_EQ(stereo->frequency(), 48000);
    ASSERT_EQ(stereo->sampleCount(), 2);
    // Mono is the average of the channels: (0.5 - 0.5) / 2 = 0 here and (1 + 0) / 2 = 0.5 in the
    // next frame.
    EXPECT_FLOAT_EQ(stereo->samples()[0], 0.0f);
    EXPECT_FLOAT_EQ(stereo->samples()[1], 0.5f);
}

TEST_F(WavReaderTest, BrokenTruncatedAndOversizedFilesAreRefusedNamingTheFile) {
    const std::string fmt = Chunk("fmt ", Fmt(1, 1, 22050, 16));
    const std::string data = Chunk("data", Pcm16({1, 2, 3, 4}));
    // Six hundred and one seconds at 1000 Hz: short in bytes, too long to play.
    const std::string longData(601 * 1000 * 2, '\0');
    // Each case breaks one thing in an otherwise good file. "cut_data" claims 400 bytes but holds
    // 4. "cut_frame" has 6 bytes where a stereo 16-bit frame takes 4. "cut_header" adds three
    // bytes after the finished RIFF block, too few for an eight-byte chunk header.
    const struct {
        const char* file;
        std::string bytes;
        const char* expected;
    } cases[] = {
        {"text.wav", "hello, this is not a sound", "not a RIFF/WAVE file"},
        {"empty.wav", "", "not a RIFF/WAVE file"},
        {"cut_data.wav", Riff(fmt + Chunk("data", Pcm16({1, 2}), 400)),
         "truncated: the \"data\" chunk holds 400 bytes"},
        {"cut_header.wav", Riff(fmt + data).append("dat"), "truncated: a chunk header is cut off"},
        {"cut_frame.wav", Riff(Chunk("fmt ", Fmt(1, 2, 22050, 16)) + Chunk("data", Pcm16({1, 2, 3}))),
         "truncated: the sample data ends inside a frame"},
        {"no_fmt.wav", Riff(data), "no \"fmt \" chunk"},
        {"no_data.wav", Riff(fmt), "no \"data\" chunk"},
        {"short_fmt.wav", Riff(Chunk("fmt ", "abcd") + data), "the \"fmt \" chunk is too short"},
        {"24bit.wav", Riff(Chunk("fmt ", Fmt(1, 1, 22050, 24)) + data), "only 16-bit PCM and 32-bit float"},
        {"no_channels.wav", Riff(Chunk("fmt ", Fmt(1, 0, 22050, 16, 2)) + data), "0 channels"},
        {"align.wav", Riff(Chunk("fmt ", Fmt(1, 1, 22050, 16, 4)) + data), "block align 4 does not match"},
        {"rate.wav", Riff(Chunk("fmt ", Fmt(1, 1, 0, 16)) + data), "sample rate 0 Hz is out of range"},
        {"silent.wav", Riff(fmt + Chunk("data", "")), "no samples"},
        {"long.wav", Riff(Chunk("fmt ", Fmt(1, 1, 1000, 16)) + Chunk("data", longData)), "oversized: 601 seconds"},
    };
    for (const auto& c : cases) Write(c.file, c.bytes);
    // A file past the size limit is refused before it is read (sparse, so it costs nothing).
    {
        std::ofstream(dir / "huge.wav", std::ios::binary) << Riff(fmt + data);
        // Grows a valid file to one byte over the limit, so its size is the one reason left to
        // refuse it. The stream above is already closed by then.
        std::filesystem::resize_file(dir / "huge.wav", kMaxWavFileBytes + 1);
    }
    for (const auto& c : cases) {
        const std::string error = ErrorOf(c.file);
        // The message must hold both the file name and the problem, since either alone would not
        // tell a user what to mend.
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.file << ": " << error;
    }
    const std::string huge = ErrorOf("huge.wav");
    EXPECT_NE(huge.find("huge.wav"), std::string::npos) << huge;
    EXPECT_NE(huge.find("more than the limit"), std::string::npos) << huge;
}
