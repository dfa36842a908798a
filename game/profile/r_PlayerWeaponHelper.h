// r_PlayerWeaponHelper: the player's weapon loadout, kept across scene loads and in the store.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"

namespace vx::game {

class r_PlayerWeaponHelper : public Component {
public:
    std::vector<std::string> m_PlayerSelectedGuns;  // weapon codes, "[WEP01]" ...

    static Ref<r_PlayerWeaponHelper>& instance(World& world);

    void Awake() override;
    void Start() override;

    // True when the list is not empty and holds `code`.
    bool ContainsGun(std::string_view code) const;
    // Adds (logging the code) or drops a code in the list only; the store is the menu's to write.
    void ApplySelfSelectedGuns(const std::string& code, bool remove);

    // The stored choice of a weapon: an int 1 (or any non-zero int) under code + "_Selected".
    // A value of another type counts as not chosen; the old spelling "[WEP010]" of weapon 10 is
    // still read when the new key is absent.
    static bool StoredSelected(World& world, std::string_view code);
    static bool HasStoredKey(World& world, std::string_view code);
};

}  // namespace vx::game
