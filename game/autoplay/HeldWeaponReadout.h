// HeldWeaponReadout: what a person reads off the screen about its weapons (the ammunition line,
// the weapon bar): the weapon manager offers it so the simulated player knows no more than that.
#pragma once

#include <optional>

#include "game/common/GameVocabulary.h"

namespace vx::game {

class HeldWeaponReadout {
public:
    virtual ~HeldWeaponReadout() = default;
    virtual int HeldSlot() const = 0;  // -1 with nothing in hand
    virtual int SlotCount() const = 0;
    virtual std::optional<gunType> SlotKind(int slot) const = 0;  // empty for no such slot
    // The room allows it and the loadout holds it (the weapon bar shows it selectable).
    virtual bool SlotSelectable(int slot) const = 0;
    // Rounds in the magazine (grenades for a launcher) and a full magazine; -1 for the knife.
    virtual int RoundsLeft() const = 0;
    virtual int RoundsPerMagazine() const = 0;
    // A switch or a reload is under way.
    virtual bool Busy() const = 0;
};

}  // namespace vx::game
