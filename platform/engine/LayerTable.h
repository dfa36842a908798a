// LayerTable: the names of the 32 object layers, and masks built from them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

class LayerTable {
public:
    static constexpr int kCount = 32;
    LayerTable();
    // -1 for an unknown name.
    int NameToLayer(std::string_view name) const;
    const std::string& LayerToName(int layer) const;
    void SetName(int layer, std::string name);
    template <class... Names>
    uint32_t GetMask(Names... names) const {
        uint32_t m = 0;
        ((m |= NameToLayer(names) >= 0 ? 1u << NameToLayer(names) : 0u), ...);
        return m;
    }

private:
    std::array<std::string, kCount> names_;
};

}  // namespace vx
