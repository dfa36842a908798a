// WeaponManager: the local player's ten weapon slots: shows one weapon, switches on the number
// keys, the wheel and the cycle keys to weapons the room and the loadout allow, and follows the
// room's and GunGame's automatic changes.
#pragma once

#include <string>
#include <vector>

#include "WeaponScript.h"
#include "game/autoplay/HeldWeaponReadout.h"
#include "game/player/WeaponAimQuery.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"

namespace vx::game {

class IWeaponMatch;
struct WeaponRow;

class WeaponManager : public Component, public WeaponAimQuery, public HeldWeaponReadout {
public:
    std::vector<Ref<WeaponScript>> allWeapons;  // slot k holds code number k + 1
    int index = 0;
    float SwitchTime = 0.5f;  // seconds
    AudioClip takeInAudio;
    bool buildFromTable = true;  // with no slots set, build all ten from the weapon table

    Ref<WeaponScript> SelectedWeapon;
    std::vector<Ref<WeaponScript>> availableWeapons;
    bool canSwitch = false;
    int changewep = -1;
    int index2 = 0;
    float shownowepinroom = 0;

    static constexpr std::string_view kDisabledNotice = "This Weapon Is Disabled In This Room !!!";

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnGUI() override;

    bool IsSelectedWeaponAimed() const override;

    void TakeFirstWeapon(GameObject& next);
    Sequence SwitchWeapons(Ref<GameObject> current, Ref<GameObject> next);
    void ChangeWep();
    void ChangeWepGunGame(const std::string& code);
    static std::vector<std::string> SplitFirstWeapon(const std::string& list);
    bool autoFire() const;

    // The room allows the slot and the loadout holds it.
    bool SlotAllowed(int slot) const;
    int SlotCount() const override { return static_cast<int>(allWeapons.size()); }

    // What the ammunition line and the weapon bar show.
    int HeldSlot() const override { return Slot(index) ? index : -1; }
    std::optional<gunType> SlotKind(int slot) const override;
    bool SlotSelectable(int slot) const override {
        return slot == 0 ? Slot(0) != nullptr : SlotAllowed(slot);
    }
    int RoundsLeft() const override;
    int RoundsPerMagazine() const override;
    bool Busy() const override;

private:
    void BuildFromTable();
    void TakeSounds(WeaponScript& weapon, const WeaponRow& row);
    // The weapon's own take-in sound when the table gave it one, else `takeInAudio`.
    void PlayTakeIn(const GameObject* next);
    // A primitive first-person model; returns its fire point at the muzzle.
    Transform& BuildModel(GameObject& weapon, const WeaponRow& row);
    bool ChangeToCode(const std::string& code);
    void SwitchTo(int slot);
    void NumberKeys();
    void ScrollUp();
    void ScrollDown();
    WeaponScript* Slot(int slot) const;
    IWeaponMatch* Match() const;
    // True (and the manager switched off) on a copy of another client's player.
    bool OnAnotherPlayersCopy();

    std::vector<std::pair<Ref<GameObject>, AudioClip>> takeInSounds_;  // weapons from the table
    mutable Ref<Component> match_;
};

}  // namespace vx::game
