// LayerTable: built-in layer names plus the game's own.
#include "LayerTable.h"

namespace vx {

LayerTable::LayerTable() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
    // The game's layers; content may rename or add more through a scene's settings.
    names_[8] = "AiBullet";
    names_[9] = "Player";
    names_[10] = "Remote";
    names_[11] = "Bot";
}

int LayerTable::NameToLayer(std::string_view name) const {
    for (int i = 0; i < kCount; ++i)
        if (!names_[i].empty() && names_[i] == name) return i;
    return -1;
}

const std::string& LayerTable::LayerToName(int layer) const {
    static_assert(kCount == 32);
    return names_[static_cast<size_t>(layer) % kCount];
}

void LayerTable::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < kCount) names_[layer] = std::move(name);
}

}  // namespace vx
