#pragma once
// Reading sound clips from RIFF/WAVE files: 16-bit PCM or 32-bit float, one to eight channels
// mixed down to mono (the clips play as mono voices). Registered with the asset database for
// the ".wav" ending, which names the file in every error.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace engine {

// Largest file and longest clip read; anything bigger is refused before it is decoded.
inline constexpr std::uintmax_t kMaxWavFileBytes = 64u << 20;
inline constexpr double kMaxWavSeconds = 600.0;

// Decodes a whole file's bytes into a clip called p_name. Throws LoadError saying what is
// wrong: not RIFF/WAVE, a missing or malformed "fmt " or "data" chunk, a chunk or sample frame
// cut off by the end of the file (truncated), a sample format other than the two above, or a
// file or length past the limits (oversized).
std::shared_ptr<AudioClip> DecodeWav(std::string_view p_bytes, std::string p_name);

// Reads and decodes p_file; the clip is named after the file's stem ("swing_1"). Throws
// LoadError as DecodeWav, and when the file cannot be opened or is oversized.
std::shared_ptr<AudioClip> ReadWavFile(const std::filesystem::path& p_file);

}  // namespace engine
