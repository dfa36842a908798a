// WeaponFixture: an offline World with physics, the weapon components and the shipped weapon
// table; a stand-in match controller and player health; weapons driven through scripted input.
#pragma once

#include <map>

#include "game/profile/r_PlayerWeaponHelper.h"
#include "game/weapons/RegisterWeaponComponents.h"
#include "game/weapons/WeaponMatch.h"
#include "game/weapons/WeaponScript.h"
#include "game/weapons/WeaponTable.h"
#include "platform/media/MediaSystem.h"
#include "platform/render/RenderComponents.h"
#include "tests/game/OfflineWorldFixture.h"

namespace vx::game::test {

// The match controller as the weapons see it.
struct FakeMatch : Component, IWeaponMatch {
    std::string allowed, mode = "DM";
    bool changeAutomatically = false;
    Ref<GameObject> local;
    std::map<const GameObject*, std::string> teams;
    std::string AllowedWeapons() const override { return allowed; }
    std::string GameMode() const override { return mode; }
    bool IsChangeWeaponAutomatically() const override { return changeAutomatically; }
    void ClearChangeWeaponAutomatically() override { changeAutomatically = false; }
    GameObject* LocalPlayer() const override { return local.Get(); }
    std::string PlayerTeam(const GameObject& root) const override {
        auto it = teams.find(&root);
        return it == teams.end() ? "" : it->second;
    }
};

// A player's health: records what reaches it.
struct FakeHealth : Component, IPlayerDamage {
    std::vector<float> total, ice;
    void TotalDamage(float d) override { total.push_back(d); }
    void ICEDoDamage(float d) override { ice.push_back(d); }
};

class WeaponFixture : public OfflineWorldFixture {
protected:
    // 20 frames per second; a tap lets a frame pass after the release.
    WeaponFixture() : OfflineWorldFixture({"weapons", 5, kDt, 1}) {
        RegisterRenderComponents(world.registry());
        RegisterMediaComponents(world.registry());
        RegisterWeaponComponents(world.registry());
        match = &world.CreateGameObject("Match").AddComponent<FakeMatch>();
    }

    const WeaponRow& Row(int slot) {
        const WeaponTable* t = WeaponTables::Of(world).Current(world);
        EXPECT_NE(t, nullptr) << WeaponTables::Of(world).lastError();
        return t->rows.at(slot);
    }
    // A weapon of the table's slot, shown and past its first frame.
    WeaponScript& Weapon(int slot) {
        GameObject& go = world.CreateGameObject("Weapon");
        auto& w = go.AddComponent<WeaponScript>();
        w.ApplyRow(Row(slot));
        world.Step(kDt);
        return w;
    }
    static constexpr float kDt = 0.05f;
    FakeMatch* match = nullptr;
};

}  // namespace vx::game::test
