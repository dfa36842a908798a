// The simulated player's gunner: turns onto a crate it can see, fires through the input layer,
// and the shots and hits reach the match event log.
#include <filesystem>
#include <fstream>
#include <set>

#include "WeaponFixture.h"
#include "game/autoplay/AutoplayGunner.h"
#include "game/common/MatchEventLog.h"
#include "game/player/FPSMouseLook.h"
#include "game/player/RegisterPlayerComponents.h"
#include "game/weapons/WeaponManager.h"
#include "platform/render/Camera.h"
#include "tests/TempPath.h"

namespace vx::game::test {

// Sets up a small range with a floor, crates, a player body, a camera and a weapon holder, then
// lets the simulated gunner play in it. The body turns sideways and the camera below it tilts up
// and down, so aiming needs both look components. The gunner is attached after the scene is built
// and detached before the scene or log file is cleared away. One test follows shots through to
// ammunition, crate movement and event log; the other compares the choice of weapon in three
// situations.
TEST_F(WeaponFixture, GunnerTurnsOntoAVisibleCrateAndItsShotsHitAndPushIt) {
    RegisterPlayerComponents(world.registry());
    std::string log = vx::test::TempPath("vx_gunner_events.jsonl").string();
    ASSERT_TRUE(MatchEventLog::Of(world).Open(log));
    match->allowed = "[WEP01][WEP02]";
    world.CreateGameObject("Helper").AddComponent<r_PlayerWeaponHelper>();
    Box("Floor", {0, -0.5f, 0}, {60, 1, 60});
    // Standing 4 to the side and 10 ahead, the crate is about 22 degrees off the z axis, so the
    // gunner has to turn to hit it. Its underside is at height 0, level with the top of the floor,
    // so it has no drop to fall that could pass for a push.
    GameObject& crate = Box("Crate", {4, 0.5f, 10}, {1, 1, 1});
    crate.AddComponent<Rigidbody>();
    Vector3 crateAt = crate.transform().position();

    GameObject& body = world.CreateGameObject("Player");
    body.SetTag("Player");
    body.AddComponent<FPSMouseLook>().axes = RotationAxes::MouseX;
    GameObject& cam = world.CreateGameObject("Camera", &body.transform());
    cam.SetTag("MainCamera");
    cam.transform().SetLocalPosition({0, 1.6f, 0});
    cam.AddComponent<Camera>();
    cam.AddComponent<FPSMouseLook>().axes = RotationAxes::MouseY;
    GameObject& holder = world.CreateGameObject("Weapons", &cam.transform());
    auto& manager = holder.AddComponent<WeaponManager>();

    AutoplayGunner& gunner = AutoplayGunner::Attach(world, 7);
    Run(6);
    EXPECT_GT(gunner.summary().bursts, 0);
    WeaponScript& gun = *manager.allWeapons[0];
    // Loaded rounds and spare clips are added together and compared with the weapon's starting
    // row, so the sum is lower once ammunition has been spent.
    EXPECT_LT(gun.machineGun.bulletsLeft + gun.machineGun.clips,
              Row(0).machineGun.bulletsPerClip + Row(0).machineGun.clips);
    EXPECT_GT(math::Distance(crate.transform().position(), crateAt), 0.05f);
    // The log is closed before it is read, so that the events written so far are in the file.
    MatchEventLog::Of(world).Close();
    std::ifstream in(log);
    std::string line;
    int shots = 0, crateHits = 0;
    while (std::getline(in, line)) {
        if (line.find("\"type\":\"shot\"") != std::string::npos) ++shots;
        // The log holds one event per line, so both texts must be on the same line for a hit on
        // the crate to count.
        if (line.find("\"type\":\"hit\"") != std::string::npos &&
            line.find("\"what\":\"Crate\"") != std::string::npos)
            ++crateHits;
    }
    EXPECT_GT(shots, 0);
    EXPECT_GT(crateHits, 0);
    AutoplayGunner::Detach(world);
    std::filesystem::remove(log);
}

// What the gunner does with what it sees and what its weapon bar and ammunition line show.
TEST_F(WeaponFixture, GunnerReloadsWhenLowTakesTheLauncherToAGroupAndTheKnifeToArmsLength) {
    RegisterPlayerComponents(world.registry());
    struct Case {
        const char* name;
        std::vector<Vector3> crates;
        int roundsLeft;  // in weapon 1's magazine at the start
        int expectSlot;  // the slot it takes out (-1: keeps weapon 1)
        bool expectReload;
    } cases[] = {
        {"one crate far off, magazine low", {{2, 0.5f, 14}}, 3, -1, true},
        {"three crates together",
         {{-1.5f, 0.5f, 14}, {0, 0.5f, 14.5f}, {1.5f, 0.5f, 14}},
         20,
         5,
         false},
        {"a crate at arm's length", {{0.3f, 0.5f, 1.6f}}, 20, 7, false},
    };
    match->allowed = "[WEP01][WEP02][WEP03][WEP04][WEP05][WEP06][WEP07][WEP08][WEP09][WEP10]";
    std::vector<std::string> all;
    // The player owns the weapon of each of the ten slots, so the choice depends on the situation
    // and not on what is available.
    for (int s = 0; s < 10; ++s) all.push_back(vocabulary::WeaponCodeForSlot(s));
    world.CreateGameObject("Helper").AddComponent<r_PlayerWeaponHelper>().m_PlayerSelectedGuns =
        all;
    Box("Floor", {0, -0.5f, 0}, {60, 1, 60});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GameObject*> made;
        for (const Vector3& at : c.crates) {
            // Non-kinematic bodies can be pushed by the shots.
            made.push_back(&Box("Crate", at, {0.6f, 0.6f, 0.6f}));
            made.back()->AddComponent<Rigidbody>().isKinematic = false;
        }
        GameObject& body = world.CreateGameObject("Player");
        body.SetTag("Player");
        body.AddComponent<FPSMouseLook>().axes = RotationAxes::MouseX;
        GameObject& cam = world.CreateGameObject("Camera", &body.transform());
        cam.SetTag("MainCamera");
        cam.transform().SetLocalPosition({0, 1.6f, 0});
        cam.AddComponent<Camera>();
        cam.AddComponent<FPSMouseLook>().axes = RotationAxes::MouseY;
        auto& m = world.CreateGameObject("Weapons", &cam.transform()).AddComponent<WeaponManager>();
        // One frame lets the weapon manager set itself up before its first weapon is reached and
        // its magazine overwritten.
        world.Step(kDt);
        m.allWeapons[0]->machineGun.bulletsLeft = c.roundsLeft;
        AutoplayGunner& gunner = AutoplayGunner::Attach(world, 3);
        // Collects each slot seen during the four seconds, because the gunner may take a weapon
        // out and change again before the end.
        std::set<int> held;
        bool reloaded = false;
        for (int i = 0; i < int(4 / kDt); ++i) {
            world.Step(kDt);
            held.insert(m.HeldSlot());
            // A reload may be over by the last frame, so the flag is sampled after each step and
            // remembered.
            reloaded = reloaded || m.allWeapons[0]->isReload;
        }
        // An expected slot needs to be held at some moment, starting with weapon 1 being fine.
        // With -1 the set must be exactly slot 0, so a brief change of weapon fails the case.
        if (c.expectSlot >= 0)
            EXPECT_TRUE(held.count(c.expectSlot)) << "slots held: " << held.size();
        else
            EXPECT_EQ(held, std::set<int>{0});
        EXPECT_EQ(reloaded, c.expectReload);
        EXPECT_GT(gunner.summary().bursts, 0);
        AutoplayGunner::Detach(world);
        // The player and crates are removed and a frame stepped before the next case, so its
        // gunner meets its own targets only. The floor and the helper are shared by the three
        // cases.
        world.Destroy(body);
        for (GameObject* g : made) world.Destroy(*g);
        world.Step(kDt);
    }
}

}  // namespace vx::game::test
