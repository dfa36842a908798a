// r_GunGameController: GunGame's progression: the list of weapons a player moves through, one
// step per kill, and the round's kill limit that the list gives.
#pragma once

#include <string>
#include <vector>

#include "MatchHooks.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace vx::game {

class RoomMultiplayerMenu;

class r_GunGameController : public Component, public IGunGameSetup {
public:
    // The live controller of a World (`instance`), or null.
    static r_GunGameController* instance(World& world);

    // --- configuration ---
    std::vector<std::string> m_Guns;  // weapon codes, first weapon first
    float m_DelaySwitching = 0.3f;    // seconds between a kill and the weapon change
    AudioClip m_Clip;                 // played at each step when set
    Ref<GameObject> UpgradeUp;        // notice shown at each step; the scene hides it again

    // --- run-time state ---
    bool m_Changing = false;  // a change is pending; more kills meanwhile queue nothing

    // The local player's "Kills", 0 without one.
    int GetCurrentKillIndex() const;
    int GetNextGun() const { return GetCurrentKillIndex(); }
    bool IsLastGun() const;
    bool IsMaxArray() const;
    // The entry at the kill index, the last entry at or past the end, "" for an empty list.
    std::string GetCurrentGunFromArray() const;
    bool HasKey() const;

    // Asks for one step after the local player's kill.
    void ChangeGun();
    // Hands out the weapon of the current kill index.
    void LeapGun();
    // The weapon manager has switched (or refused a code): the pending change is over.
    void WeaponChanged();
    // The weapon handed to the local character's weapon manager as it starts.
    std::string HandOutCurrentGun();

    void SetUpGunGame() override;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    Sequence ChangeSequence();
    RoomMultiplayerMenu* Menu() const;
    Component* WeaponManagerOf(RoomMultiplayerMenu* menu) const;
    bool HasStepLeft() const;

    // The kill index whose weapon was last handed out; a kill count that arrives after the
    // step (the service adds to "Kills" a round trip later) is caught up from here.
    int handedOut_ = 0;
};

}  // namespace vx::game
