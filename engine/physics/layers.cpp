/*
 * Keeps the layer names in one array indexed by layer number and scans it for name lookups.
 * SetName keeps names unique, so a name stands for one number and one mask bit.
 */
#include "engine/physics/layers.h"

#include "engine/services/log.h"

namespace engine {

namespace {
std::array<std::string, Layers::kCount> DefaultNames() {
    std::array<std::string, Layers::kCount> t;
    t[0] = "Default";
    t[1] = "TransparentFX";
    t[2] = "Ignore Raycast";
    t[4] = "Water";
    t[5] = "UI";
    return t;
}
}  // namespace

std::array<std::string, Layers::kCount>& Layers::Table() {
    // Built on first use, so it is ready even for calls made during static initialisation.
    static std::array<std::string, kCount> table = DefaultNames();
    return table;
}

int Layers::NameToLayer(std::string_view p_name) {
    // Unnamed layers hold empty strings; without this check an empty name would match the first of
    // them, layer 3 in the defaults.
    if (p_name.empty()) return -1;
    const auto& table = Table();
    for (int i = 0; i < kCount; ++i)
        if (table[static_cast<std::size_t>(i)] == p_name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int p_layer) {
    static const std::string none;
    if (p_layer < 0 || p_layer >= kCount) return none;
    return Table()[static_cast<std::size_t>(p_layer)];
}

bool Layers::SetName(int p_layer, std::string p_name) {
    if (p_layer < 0 || p_layer >= kCount) {
        Log::Error("Layer " + std::to_string(p_layer) + " cannot be named \"" + p_name +
                   "\": layers are numbered 0 to 31");
        return false;
    }
    // An empty name gives -1, so several layers can be unnamed; a layer may also be given its own
    // name again.
    const int owner = NameToLayer(p_name);
    if (owner >= 0 && owner != p_layer) {
        Log::Error("Layer " + std::to_string(p_layer) + " cannot be named \"" + p_name + "\": layer " +
                   std::to_string(owner) + " already has that name");
        return false;
    }
    Table()[static_cast<std::size_t>(p_layer)] = std::move(p_name);
    return true;
}

void Layers::ResetToDefaults() { Table() = DefaultNames(); }

LayerMask Layers::MaskOf(std::string_view p_name) {
    const int layer = NameToLayer(p_name);
    if (layer < 0) {
        Log::Error("Layer \"" + std::string(p_name) + "\" is not defined; it is left out of the mask");
        return 0;
    }
    // Layer 5 gives 32. The unsigned 1 lets layer 31 reach the top bit.
    return 1u << layer;
}

}  // namespace engine
