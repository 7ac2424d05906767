#pragma once
// The engine's own asset kinds, by file ending:
//   .controller.json  animation controller      .timeline.json  timeline
//   .material.json    material                  .clip.json      generated sound clip
//   .wav              sound clip (PCM 16-bit or 32-bit float, mono or stereo mixed to mono)
// Material file: {"shader": "Hair", "floats": {"_FillAmount": 2}, "colors": {"_BaseColor": [r, g, b, a]}}
// Generated clip: {"kind": "tone" | "noise", "length": 0.2, "frequency": 440, "amplitude": 0.5}
namespace engine {

void RegisterStandardAssetLoaders();

}  // namespace engine
