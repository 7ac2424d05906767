#pragma once
// The engine's own asset kinds, by file ending:
//   .controller.json  animation controller      .timeline.json  timeline
//   .material.json    material                  .clip.json      generated sound clip
//   .wav              sound clip (see engine/audio/wav_reader.h)
//   .music.json       music composed at load from a score (see engine/assets/music_file.h)
// Material file: {"shader": "Hair", "floats": {"_FillAmount": 2}, "colors": {"_BaseColor": [r, g, b, a]}}
// Generated clip: {"kind": "tone" | "noise", "length": 0.2, "frequency": 440, "amplitude": 0.5}
namespace engine {

void RegisterStandardAssetLoaders();

}  // namespace engine
