#pragma once
// Layers: the 32 named collision layers and masks built from their names. A scene object's
// layer() is a layer number 0..31; a LayerMask has bit n set for layer n.
//
// Defaults: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI"; the game names
// its own layers at start (8 "Player", 9 "Enemy", ...). The table is process-wide, like the
// component registry. Main thread only.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

using LayerMask = std::uint32_t;

inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
inline constexpr LayerMask kNoLayers = 0u;
// Every layer but "Ignore Raycast": what rays hit unless told otherwise.
inline constexpr LayerMask kDefaultRaycastLayers = ~(1u << 2);

class Layers {
public:
    static constexpr int kCount = 32;

    Layers() = delete;

    // Layer number of a name, -1 when no layer has it. Names compare exactly.
    static int NameToLayer(std::string_view p_name);
    // Name of a layer; empty for an unnamed layer or a number outside 0..31.
    static const std::string& LayerToName(int p_layer);
    // Names (or, with an empty name, unnames) a layer. Refused with a logged error, changing
    // nothing, for a number outside 0..31 or a name another layer already has.
    static bool SetName(int p_layer, std::string p_name);
    // Back to the default names only (tests and scene tools).
    static void ResetToDefaults();

    // Mask of the named layers. An unknown name adds nothing and is reported as an error.
    template <class... Names>
    static LayerMask Mask(const Names&... p_names) {
        LayerMask mask = 0;
        ((mask |= MaskOf(std::string_view(p_names))), ...);
        return mask;
    }
    // Whether a scene object's layer number falls in the mask (numbers outside 0..31 never do).
    static constexpr bool InMask(int p_layer, LayerMask p_mask) {
        return p_layer >= 0 && p_layer < kCount && ((p_mask >> p_layer) & 1u) != 0;
    }

private:
    static LayerMask MaskOf(std::string_view p_name);
    static std::array<std::string, kCount>& Table();
};

}  // namespace engine
