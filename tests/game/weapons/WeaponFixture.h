// WeaponFixture: an offline World with physics, the weapon components and the shipped weapon
// table; a stand-in match controller and player health; weapons driven through scripted input.
#pragma once

#include <gtest/gtest.h>

#include <map>

#include "game/profile/r_PlayerWeaponHelper.h"
#include "game/weapons/RegisterWeaponComponents.h"
#include "game/weapons/WeaponMatch.h"
#include "game/weapons/WeaponScript.h"
#include "game/weapons/WeaponTable.h"
#include "platform/engine/World.h"
#include "platform/media/MediaSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/RenderComponents.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace vx::game::test {

inline WorldOptions QuietOptions() {
    WorldOptions o;
    o.name = "weapons";
    o.seed = 5;
    o.logToConsole = false;
    return o;
}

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

class WeaponFixture : public ::testing::Test {
protected:
    WeaponFixture() : world(QuietOptions()) {
        InstallPhysics(world);
        RegisterPhysicsComponents(world.registry());
        RegisterRenderComponents(world.registry());
        RegisterMediaComponents(world.registry());
        RegisterWeaponComponents(world.registry());
        world.input().AddSource(&input);
        match = &world.CreateGameObject("Match").AddComponent<FakeMatch>();
    }
    ~WeaponFixture() override { world.input().RemoveSource(&input); }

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
    void Run(double seconds) {
        for (int i = 0, n = int(seconds / kDt + 0.5); i < n; ++i) world.Step(kDt);
    }
    void Tap(KeyCode key) {
        input.Press(key);
        world.Step(kDt);
        input.Release(key);
        world.Step(kDt);
    }
    GameObject& Box(const char* name, Vector3 centre, Vector3 size) {
        GameObject& go = world.CreateGameObject(name);
        go.transform().SetPosition(centre);
        go.AddComponent<BoxCollider>().size = size;
        return go;
    }

    static constexpr float kDt = 0.05f;  // 20 frames per second
    World world;
    ScriptedInput input;
    FakeMatch* match = nullptr;
};

}  // namespace vx::game::test
