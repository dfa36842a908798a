// The weapons a player holds, built from the table under its camera: the model stays in the hand
// while walking, the ammunition line and weapon bar the simulated player reads, and another
// client's copy that keeps its first-person weapons hidden.
#include "WeaponFixture.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/WeaponManager.h"
#include "platform/net/NetworkView.h"

namespace vx::game::test {

class HeldWeaponTest : public WeaponFixture {
protected:
    // A player root with its camera and the weapon manager under it, built from the table.
    WeaponManager& Held(std::vector<std::string> loadout, int owner = 0) {
        world.CreateGameObject("Helper").AddComponent<r_PlayerWeaponHelper>().m_PlayerSelectedGuns =
            std::move(loadout);
        GameObject& root = world.CreateGameObject("Player");
        if (owner) root.AddComponent<NetworkView>().AssignIdentity(1001, owner);
        GameObject& cam = world.CreateGameObject("MainCamera", &root.transform());
        cam.SetTag("MainCamera");
        cam.transform().SetLocalPosition({0, 1.6f, 0});
        cam.AddComponent<Camera>();
        auto& m = world.CreateGameObject("Weapons", &cam.transform()).AddComponent<WeaponManager>();
        world.Step(kDt);
        return m;
    }
};

TEST_F(HeldWeaponTest, TheModelStaysInTheHandWhileWalkingAndAimingNarrowsItsOwnCamera) {
    WeaponManager& m = Held({"[WEP01]"});
    WeaponScript& w = *m.allWeapons[0];
    Vector3 home = w.transform().localPosition();
    input.SetAxis("Vertical", 1);
    Run(3);
    // The sway lags the model a little behind while walking, never out of sight.
    EXPECT_LT(math::Distance(w.transform().localPosition(), home), 0.05f);
    input.SetAxis("Vertical", 0);
    Camera& own = *w.transform().parent()->parent()->gameObject().GetComponent<Camera>();
    GameObject& other = world.CreateGameObject("OtherCamera");
    other.SetTag("MainCamera");
    auto& elsewhere = other.AddComponent<Camera>();
    elsewhere.depth = 10;  // the World's main camera now, yet not the one holding the weapon
    Tap(KeyCode::Mouse1);
    Run(1);
    EXPECT_TRUE(w.aimed);
    EXPECT_LT(own.fieldOfView, 60);
    EXPECT_EQ(elsewhere.fieldOfView, 60);
}

TEST_F(HeldWeaponTest, ReadoutShowsTheHeldWeaponsRoundsAndWhichSlotsCanBeTaken) {
    match->allowed = "[WEP03][WEP06][WEP08]";
    WeaponManager& m = Held({"[WEP01]", "[WEP03]", "[WEP06]"});
    const HeldWeaponReadout& r = m;
    EXPECT_EQ(r.HeldSlot(), 0);
    EXPECT_EQ(r.RoundsLeft(), Row(0).machineGun.bulletsPerClip);
    EXPECT_EQ(r.RoundsPerMagazine(), Row(0).machineGun.bulletsPerClip);
    EXPECT_EQ(r.SlotKind(5), gunType::GRENADE_LAUNCHER);
    EXPECT_EQ(r.SlotKind(7), gunType::KNIFE);
    EXPECT_EQ(r.SlotKind(10), std::nullopt);
    // Weapon 1 always; 3 and 6 allowed and held; 8 allowed but not held; 2 held by nobody.
    std::vector<bool> selectable;
    for (int s = 0; s < 10; ++s) selectable.push_back(r.SlotSelectable(s));
    EXPECT_EQ(selectable, (std::vector<bool>{true, false, true, false, false, true, false, false,
                                             false, false}));
    input.Press(KeyCode::Mouse0);
    Run(0.5);
    input.Release(KeyCode::Mouse0);
    EXPECT_LT(r.RoundsLeft(), Row(0).machineGun.bulletsPerClip);
    Tap(KeyCode::Alpha6);
    EXPECT_TRUE(r.Busy());  // switching
    Run(0.6);
    EXPECT_FALSE(r.Busy());
    EXPECT_EQ(r.HeldSlot(), 5);
    EXPECT_EQ(r.RoundsPerMagazine(), 1);
}

TEST_F(HeldWeaponTest, AnotherClientsCopyKeepsItsWeaponsHiddenAndDeafToOurKeys) {
    WeaponManager& m = Held({"[WEP01]"}, /*owner=*/7);  // no network here: actor 7 is not us
    input.Press(KeyCode::Mouse0);
    Run(0.5);
    EXPECT_FALSE(m.enabled());
    for (auto& w : m.allWeapons) EXPECT_FALSE(w->gameObject().activeInHierarchy());
    EXPECT_TRUE(world.FindObjectsOfType<Bullet>(true).empty());  // nothing fired
}

}  // namespace vx::game::test
