#pragma once
// The game's music as scores: a few short instrument clips and, for each piece, sections of
// notes and the order they play in. The game composes each piece at load (a ".music.json"
// asset), so a long level track costs only its instruments and a few kilobytes of score.
#include <filesystem>

namespace music_scores {

// Writes OUT_DIR/instruments/*.wav and OUT_DIR/*.music.json; returns the number of files that
// could not be written.
int WriteAll(const std::filesystem::path& p_dir);

}  // namespace music_scores
