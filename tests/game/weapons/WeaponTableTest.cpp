// Weapon table: the shipped rows, and every kind of refusal keeping the last good table.
#include <fstream>

#include "WeaponFixture.h"

namespace vx::game::test {

namespace {
// Reads the file directly instead of through WeaponTables, which gives the tests raw JSON they can
// edit before loading. A file that can't be read makes the parse throw.
nlohmann::json ShippedJson(World& world) {
    std::ifstream in(world.resources().FileFor(WeaponTables::kPath, ".json"));
    return nlohmann::json::parse(in);
}
}  // namespace

TEST_F(WeaponFixture, ShippedTableHoldsTenWeaponsOfEveryKindWithPicturesNamed) {
    const WeaponTable* t = WeaponTables::Of(world).Current(world);
    ASSERT_NE(t, nullptr) << WeaponTables::Of(world).lastError();
    ASSERT_EQ(t->rows.size(), 10u);
    int machineGuns = 0, aimableSnipers = 0;
    for (int slot = 0; slot < 10; ++slot) {
        const WeaponRow& r = t->rows[slot];
        EXPECT_EQ(r.code, vocabulary::WeaponCodeForSlot(slot));
        EXPECT_EQ(r.image, "GunImage/" + r.weaponName);
        if (r.GunType == gunType::MACHINE_GUN) ++machineGuns;
        // A sniper is no kind of its own: it is counted as a machine gun whose aimed view is under
        // 25 degrees and whose aimed error is zero.
        if (r.GunType == gunType::MACHINE_GUN && r.Aim.toFov < 25 && r.machineGun.AimErrorAngle == 0)
            ++aimableSnipers;
    }
    EXPECT_GE(machineGuns, 4);
    EXPECT_EQ(aimableSnipers, 1);
    EXPECT_EQ(t->rows[0].requiredRank, 0);  // the default weapon is never locked
    // Compares addresses: the lookup must return the table's own row, not an equal one.
    EXPECT_EQ(t->ForCode("[WEP10]"), &t->rows[9]);
}

TEST_F(WeaponFixture, BrokenTablesAreRefusedWithFileWeaponAndFieldAndTheLastGoodOneStays) {
    nlohmann::json good = ShippedJson(world);
    ASSERT_TRUE(WeaponTables::Of(world).LoadJson(world, good, "w.json"));
    // The pointer identifies the table. Since a refused load must leave this same object current,
    // comparing addresses later is enough.
    const WeaponTable* before = WeaponTables::Of(world).Current(world);
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> edit;
        const char* expected;
    };
    // Each edit breaks one thing, and the expected text names the weapon by code, not by position.
    // Erasing entry 3 moves the later ones up, yet the message must still name [WEP04]. Giving
    // entry 4 the code [WEP02] also leaves [WEP05] without a row, but the duplicate is what must
    // be reported.
    std::vector<Case> cases = {
        {"missing code", [](auto& j) { j["weapons"].erase(3); }, "weapon [WEP04]: field \"code\": missing"},
        {"duplicate", [](auto& j) { j["weapons"][4]["code"] = "[WEP02]"; }, "weapon [WEP02]: field \"code\": duplicate"},
        {"old spelling", [](auto& j) { j["weapons"][9]["code"] = "[WEP010]"; }, "weapon [WEP010]: field \"code\""},
        {"negative rate", [](auto& j) { j["weapons"][1]["fireRate"] = -0.1; }, "weapon [WEP02]: field \"fireRate\": must be above 0"},
        {"negative magazine", [](auto& j) { j["weapons"][0]["bulletsPerClip"] = -5; }, "weapon [WEP01]: field \"bulletsPerClip\""},
        {"negative speed", [](auto& j) { j["weapons"][5]["initialSpeed"] = -3; }, "weapon [WEP06]: field \"initialSpeed\": must not be negative"},
        {"missing template", [](auto& j) { j["weapons"][2]["bullet"] = "Weapons/NoSuch"; }, "weapon [WEP03]: field \"bullet\": no template"},
        {"no template", [](auto& j) { j["weapons"][7].erase("bullet"); }, "weapon [WEP08]: field \"bullet\": missing template"},
        {"wrong type", [](auto& j) { j["weapons"][0]["clips"] = "many"; }, "weapon [WEP01]: field \"clips\": wrong type"},
    };
    for (auto& c : cases) {
        // Every case starts from a fresh copy, otherwise an earlier fault could be reported in
        // place of the one under test.
        nlohmann::json broken = good;
        c.edit(broken);
        EXPECT_FALSE(WeaponTables::Of(world).LoadJson(world, broken, "w.json")) << c.what;
        EXPECT_NE(WeaponTables::Of(world).lastError().find(std::string("w.json: ") + c.expected),
                  std::string::npos)
            << c.what << ": " << WeaponTables::Of(world).lastError();
        EXPECT_EQ(WeaponTables::Of(world).Current(world), before) << c.what;
    }
}

// The lookup takes one whole code. Joined codes give no slot, which is why a room list such as
// [WEP02][WEP03] written without a comma picks no weapon. The old spelling still resolves to slot
// 9 here, although a table that uses it is refused.
TEST(WeaponCodes, TenIsReachableByItsCodeAndByTheOldSpelling) {
    EXPECT_EQ(SlotForCode("[WEP01]"), 0);
    EXPECT_EQ(SlotForCode("[WEP10]"), 9);
    EXPECT_EQ(SlotForCode("[WEP010]"), 9);
    EXPECT_EQ(SlotForCode("[WEP02][WEP03]"), std::nullopt);
    EXPECT_EQ(SlotForCode("[WEP11]"), std::nullopt);
}

}  // namespace vx::game::test
