#pragma once
// Music files (".music.json"): a score that the game composes into one clip at load (see
// engine/audio/music_score.h).
//   {"tempo": 120, "loop": true, "peak": 0.5,
//    "instruments": {"bass": {"clip": "sounds/instruments/bass.wav", "note": 48},
//                    "kick": {"clip": "sounds/instruments/kick.wav"}},
//    "sections": {"intro": {"beats": 16, "notes": [[0, "kick", 0.9], [0.5, "bass", 0.55, 45]]}},
//    "order": ["intro", "intro"]}
// A note is [beat within its section, instrument, gain, MIDI note (pitched instruments only)].
// Sections play one after another in "order"; a section may come more than once. Instrument
// clips are WAV files named from the content root.
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/music_score.h"

namespace engine {

// Reads a score; p_source names the file in every error. Clips are loaded through the asset
// database. Throws LoadError naming the place of a bad value.
MusicScore ReadMusicScore(const nlohmann::json& p_doc, const std::string& p_source);

// The loader behind ".music.json": reads and composes the file; the clip is named after its stem.
std::shared_ptr<AudioClip> LoadMusicFile(const std::filesystem::path& p_file);

}  // namespace engine
