// Weapon manager: switching by keys and wheel against the room's allowed list and the loadout,
// the 0.5 s switch, the automatic changes and a short slot list.
#include "WeaponFixture.h"
#include "game/common/m_PrefsHandler.h"
#include "game/weapons/WeaponManager.h"

namespace vx::game::test {

class WeaponManagerTest : public WeaponFixture {
protected:
    // The loadout helper holding `codes`, and a manager built from the table under a player.
    WeaponManager& Manager(std::vector<std::string> codes, int slots = 10) {
        auto& helper = world.CreateGameObject("Helper").AddComponent<r_PlayerWeaponHelper>();
        helper.m_PlayerSelectedGuns = std::move(codes);
        GameObject& player = world.CreateGameObject("Player");
        GameObject& holder = world.CreateGameObject("Weapons", &player.transform());
        holder.SetActive(false);
        auto& m = holder.AddComponent<WeaponManager>();
        for (int slot = 0; slot < slots; ++slot) {
            GameObject& go = world.CreateGameObject("W", &holder.transform());
            auto& w = go.AddComponent<WeaponScript>();
            w.ApplyRow(Row(slot));
            m.allWeapons.emplace_back(&w);
        }
        holder.SetActive(true);
        world.Step(kDt);
        return m;
    }
    // Lets a started switch finish.
    void Settle() { Run(0.6); }
    static std::vector<std::string> All() {
        std::vector<std::string> v;
        for (int i = 0; i < 10; ++i) v.push_back(vocabulary::WeaponCodeForSlot(i));
        return v;
    }
};

TEST_F(WeaponManagerTest, NumberKeysSwitchOnlyToWeaponsTheRoomAndTheLoadoutAllow) {
    match->allowed = "[WEP02][WEP03][WEP07][WEP10]";
    WeaponManager& m = Manager({"[WEP01]", "[WEP02]", "[WEP03]", "[WEP10]"});
    EXPECT_TRUE(m.allWeapons[0]->gameObject().activeSelf());
    Tap(KeyCode::Alpha3);
    EXPECT_EQ(m.index, 2);
    EXPECT_FALSE(m.canSwitch);
    Tap(KeyCode::Alpha2);  // ignored during the switch
    EXPECT_EQ(m.index, 2);
    Settle();
    EXPECT_TRUE(m.allWeapons[2]->gameObject().activeSelf());
    EXPECT_FALSE(m.allWeapons[0]->gameObject().activeSelf());
    Tap(KeyCode::Alpha7);  // allowed by the room, not in the loadout
    EXPECT_EQ(m.index, 2);
    EXPECT_GT(m.shownowepinroom, 0);
    Tap(KeyCode::Alpha4);  // in neither
    EXPECT_EQ(m.index, 2);
    Tap(KeyCode::Alpha0);
    EXPECT_EQ(m.index, 9);
    Settle();
    Tap(KeyCode::Alpha1);  // weapon 1 is never tested
    EXPECT_EQ(m.index, 0);
}

TEST_F(WeaponManagerTest, WheelStepsToTheNextAllowedSlotAndWraps) {
    match->allowed = "[WEP01][WEP02][WEP03][WEP04][WEP05]";
    WeaponManager& m = Manager(All());
    struct Case {
        const char* allowed;
        int from;
        float wheel;
        int expected;
    } cases[] = {
        {"[WEP01][WEP02][WEP03][WEP04][WEP05]", 2, 1, 3},
        {"[WEP01][WEP02][WEP03][WEP04][WEP05]", 4, 1, 0},
        {"[WEP01][WEP06]", 0, -1, 5},
        {"[WEP01][WEP06]", 5, -1, 0},
        {"[WEP01][WEP10]", 0, -1, 9},
    };
    for (auto& c : cases) {
        match->allowed = c.allowed;
        m.index = c.from;
        input.SetAxis("Mouse ScrollWheel", c.wheel);
        world.Step(kDt);
        input.SetAxis("Mouse ScrollWheel", 0);
        world.Step(kDt);
        EXPECT_EQ(m.index, c.expected) << c.allowed << " from " << c.from;
        Settle();
    }
}

TEST_F(WeaponManagerTest, RoomChangeSwitchesToTheFirstPieceOnlyWhenItNamesOneWeapon) {
    WeaponManager& m = Manager(All());
    struct Case {
        const char* allowed;
        int from, expected;
    } cases[] = {
        {"[WEP03]", 2, 2},             // re-selected even when already held
        {"[WEP03]", 0, 2},
        {"[WEP05],[WEP02]", 0, 4},
        {"[WEP02][WEP03]", 0, 0},      // several codes without commas: one piece, no weapon
        {"", 3, 3},
        {"[WEP10]", 0, 9},
    };
    for (auto& c : cases) {
        m.index = c.from;
        match->allowed = c.allowed;
        match->changeAutomatically = true;
        world.Step(kDt);
        EXPECT_EQ(m.index, c.expected) << c.allowed;
        EXPECT_FALSE(match->changeAutomatically);
        Settle();
    }
}

TEST_F(WeaponManagerTest, ShortSlotListsNeverReachPastTheirEnd) {
    match->allowed = "[WEP10]";
    WeaponManager& m = Manager(All(), 3);
    match->changeAutomatically = true;
    world.Step(kDt);
    EXPECT_EQ(m.index, 0);
    Tap(KeyCode::Alpha0);
    Tap(KeyCode::Alpha9);
    EXPECT_EQ(m.index, 0);
    m.index = 7;  // a stale index selects nothing rather than reading past the list
    world.Step(kDt);
    EXPECT_FALSE(m.SelectedWeapon);
}

TEST_F(WeaponManagerTest, LoadoutStartsWithThreeKeepsDropsAndIgnoresOddlyTypedKeys) {
    auto make = [&] {
        auto& h = world.CreateGameObject("Helper").AddComponent<r_PlayerWeaponHelper>();
        world.Step(kDt);
        return &h;
    };
    r_PlayerWeaponHelper* h = make();
    EXPECT_EQ(h->m_PlayerSelectedGuns, (std::vector<std::string>{"[WEP01]", "[WEP02]", "[WEP03]"}));
    EXPECT_EQ(m_PrefsHandler::GetInt(world, "[WEP02]_Selected"), 1);
    EXPECT_FALSE(m_PrefsHandler::HasKey(world, "[WEP04]_Selected"));
    m_PrefsHandler::SetInt(world, "[WEP02]_Selected", 0);
    m_PrefsHandler::SetString(world, "[WEP05]_Selected", "1");  // not an int: not chosen
    m_PrefsHandler::SetInt(world, "[WEP010]_Selected", 1);       // the old key of weapon 10
    h = make();  // a new one replaces the old, as after a restart
    world.Step(kDt);
    EXPECT_EQ(r_PlayerWeaponHelper::instance(world).Get(), h);
    EXPECT_EQ(h->m_PlayerSelectedGuns, (std::vector<std::string>{"[WEP01]", "[WEP03]", "[WEP10]"}));
    EXPECT_FALSE(h->ContainsGun("[WEP02]"));
}

}  // namespace vx::game::test

namespace vx::game::test {

TEST_F(WeaponFixture, ManagerWithNoSlotsBuildsAllTenFromTheTableWithAMuzzleEach) {
    GameObject& holder = world.CreateGameObject("Weapons");
    auto& m = holder.AddComponent<WeaponManager>();
    world.Step(kDt);
    ASSERT_EQ(m.SlotCount(), 10);
    for (int slot = 0; slot < 10; ++slot) {
        WeaponScript& w = *m.allWeapons[slot];
        EXPECT_EQ(w.weaponName, Row(slot).weaponName);
        ASSERT_TRUE(w.firePoint);
        EXPECT_GT(w.firePoint->localPosition().z, 0.05f);
        EXPECT_EQ(w.gameObject().activeSelf(), slot == 0);
    }
    EXPECT_EQ(m.availableWeapons.size(), 10u);
}

}  // namespace vx::game::test
