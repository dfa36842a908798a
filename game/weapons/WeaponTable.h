// WeaponTable: the ten weapons as data, read from one content file and checked row by row.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "WeaponRecords.h"

namespace vx {
class World;
}

namespace vx::game {

// One weapon: what the weapon object of its slot is built with.
struct WeaponRow {
    std::string code;  // "[WEP01]" ... "[WEP10]"
    int slot = 0;      // code number - 1
    std::string weaponName;
    gunType GunType = gunType::MACHINE_GUN;
    int requiredRank = 0;  // the loadout locks the weapon below this level
    bool singleFire = false;
    bool Recoil = true;
    float damageBonus = 0;  // added to each bullet's damage
    int bulletSpeed = 0;    // units per second; 0 keeps the template's
    MachineGun machineGun;
    shotGun ShotGun;
    GrenadeLauncher grenadeLauncher;
    Knife knife;
    AimVariables Aim;
    cameraRecoil CameraRecoil;
    std::string image;                                // "GunImage/" + weaponName
    std::string fireSound, reloadSound, takeInSound;  // sound resource paths, "" for none
    // The first-person model: a body box and a barrel in front of it.
    Vector3 modelSize{0.08f, 0.12f, 0.45f};  // units
    float barrelLength = 0.25f;              // units
    Color modelColor{0.2f, 0.22f, 0.25f, 1};
};

struct WeaponTable {
    std::string file;
    std::vector<WeaponRow> rows;  // in slot order, all ten
    const WeaponRow* ForSlot(int slot) const;
    const WeaponRow* ForCode(std::string_view code) const;
};

// The table of `json`, or the reason it is refused: "<file>: weapon <code>: <field>: <why>".
// `templateExists` answers whether a template path names a real file.
struct WeaponTableResult {
    std::optional<WeaponTable> table;
    std::string error;
};
WeaponTableResult ParseWeaponTable(const nlohmann::json& json, const std::string& file,
                                   const std::function<bool(std::string_view)>& templateExists);

// The slot of a weapon code; the old "[WEP010]" still names slot 9. Empty for anything else.
std::optional<int> SlotForCode(std::string_view code);

// The World's weapon table: the last one that loaded; a refused file leaves it in place.
class WeaponTables {
public:
    static constexpr std::string_view kPath = "Weapons/WeaponTable";
    static WeaponTables& Of(World& world);
    // Loads (or reloads) the shipped table; false, with the reason logged, when refused.
    bool Load(World& world, std::string_view path = kPath);
    // The same from text already read (tests, tools).
    bool LoadJson(World& world, const nlohmann::json& json, const std::string& file);
    // Null until a table has loaded; the first call loads the shipped one.
    const WeaponTable* Current(World& world);
    const std::string& lastError() const { return lastError_; }

private:
    static void WarnMissingMedia(World& world, const WeaponTable& table);
    std::shared_ptr<const WeaponTable> current_;
    bool tried_ = false;
    std::string lastError_;
};

}  // namespace vx::game
