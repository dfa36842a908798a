// r_PlayerWeaponHelper: the default loadout on a first start and the stored choices afterwards.
#include "r_PlayerWeaponHelper.h"

#include <algorithm>

#include "game/common/GameKeys.h"
#include "game/common/GameVocabulary.h"
#include "game/common/m_PrefsHandler.h"
#include "platform/engine/World.h"

namespace vx::game {

namespace {

// Keeps the selected guns in a list and reads the choices from one preference per weapon code.
// Awake makes this object the World's instance and, if the list is empty, hands out the first
// three slots' codes that have no key yet. Start then adds the codes stored as selected. Lookups
// may fall back to the old key of weapon 10, while writes go to the current key.
constexpr std::string_view kLegacyWeapon10 = "[WEP010]";

// This is the name m_PrefsHandler takes; StoredSelected still passes it through
// m_PrefsHandler::Key before asking world.prefs() directly.
std::string KeyName(std::string_view code) {
    return std::string(code) + std::string(keys::profile::SelectedSuffix);
}

// Weapon 10 was once stored under "[WEP010]"; its key counts until the new one is written.
std::string StoredKeyName(World& world, std::string_view code) {
    std::string name = KeyName(code);
    // Slots count from 0, so weapon 10 is slot 9. The new key wins as soon as it exists, even if
    // it holds 0.
    if (code == vocabulary::WeaponCodeForSlot(9) && !m_PrefsHandler::HasKey(world, name) &&
        m_PrefsHandler::HasKey(world, KeyName(kLegacyWeapon10)))
        return KeyName(kLegacyWeapon10);
    return name;
}

}  // namespace

Ref<r_PlayerWeaponHelper>& r_PlayerWeaponHelper::instance(World& world) {
    return world.Instance<r_PlayerWeaponHelper>();
}

// A key holding 0 counts too: this tells whether a choice was stored, not whether the gun is
// selected.
bool r_PlayerWeaponHelper::HasStoredKey(World& world, std::string_view code) {
    return m_PrefsHandler::HasKey(world, StoredKeyName(world, code));
}

bool r_PlayerWeaponHelper::StoredSelected(World& world, std::string_view code) {
    std::string key = m_PrefsHandler::Key(StoredKeyName(world, code));
    // A value stored as another type counts as not selected instead of being read as a number.
    if (world.prefs().TypeOf(key) != PrefType::Int) return false;
    return world.prefs().GetInt(key) != 0;
}

void r_PlayerWeaponHelper::Awake() {
    World& world = GetWorld();
    Ref<r_PlayerWeaponHelper>& slot = instance(world);
    // The newer helper replaces the older one, whose whole game object goes, not just the
    // component. Without the comparison with `this`, a slot already pointing here would make Awake
    // destroy its own object.
    if (slot && slot.Get() != this) world.Destroy(slot->gameObject());
    slot = Ref<r_PlayerWeaponHelper>(this);
    world.DontDestroyOnLoad(gameObject());
    // A list filled before Awake is kept, and no default keys are written for it.
    if (!m_PlayerSelectedGuns.empty()) return;
    // A code whose key exists was dropped by the player once and is not given back.
    for (int slotIndex = 0; slotIndex < 3; ++slotIndex) {
        std::string code = vocabulary::WeaponCodeForSlot(slotIndex);
        if (ContainsGun(code) || HasStoredKey(world, code)) continue;
        m_PlayerSelectedGuns.push_back(code);
        // With the key written at once, the next start skips this default and Start restores the
        // gun from the stored value.
        m_PrefsHandler::SetInt(world, KeyName(code), 1);
    }
}

void r_PlayerWeaponHelper::Start() {
    for (int slotIndex = 0; slotIndex < vocabulary::kWeaponCount; ++slotIndex) {
        std::string code = vocabulary::WeaponCodeForSlot(slotIndex);
        if (StoredSelected(GetWorld(), code)) ApplySelfSelectedGuns(code, false);
    }
}

bool r_PlayerWeaponHelper::ContainsGun(std::string_view code) const {
    return std::find(m_PlayerSelectedGuns.begin(), m_PlayerSelectedGuns.end(), code) !=
           m_PlayerSelectedGuns.end();
}

// Changes the list only and writes no preference. Adding a listed code leaves the list as it is,
// so Start can repeat what Awake added; removing an absent one does nothing.
void r_PlayerWeaponHelper::ApplySelfSelectedGuns(const std::string& code, bool remove) {
    auto it = std::find(m_PlayerSelectedGuns.begin(), m_PlayerSelectedGuns.end(), code);
    if (remove) {
        if (it != m_PlayerSelectedGuns.end()) m_PlayerSelectedGuns.erase(it);
        return;
    }
    GetWorld().log().Info("Wepaon Code " + code);
    if (it == m_PlayerSelectedGuns.end()) m_PlayerSelectedGuns.push_back(code);
}

}  // namespace vx::game
