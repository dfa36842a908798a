// The simulated player's gunner: turns onto a crate it can see, fires through the input layer,
// and the shots and hits reach the match event log.
#include <filesystem>
#include <fstream>

#include "WeaponFixture.h"
#include "game/autoplay/AutoplayGunner.h"
#include "game/common/MatchEventLog.h"
#include "game/player/FPSMouseLook.h"
#include "game/player/RegisterPlayerComponents.h"
#include "game/weapons/WeaponManager.h"
#include "platform/render/Camera.h"
#include "tests/TempPath.h"

namespace vx::game::test {

TEST_F(WeaponFixture, GunnerTurnsOntoAVisibleCrateAndItsShotsHitAndPushIt) {
    RegisterPlayerComponents(world.registry());
    std::string log = vx::test::TempPath("vx_gunner_events.jsonl").string();
    ASSERT_TRUE(MatchEventLog::Of(world).Open(log));
    match->allowed = "[WEP01][WEP02]";
    world.CreateGameObject("Helper").AddComponent<r_PlayerWeaponHelper>();
    Box("Floor", {0, -0.5f, 0}, {60, 1, 60});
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
    EXPECT_LT(gun.machineGun.bulletsLeft + gun.machineGun.clips,
              Row(0).machineGun.bulletsPerClip + Row(0).machineGun.clips);
    EXPECT_GT(math::Distance(crate.transform().position(), crateAt), 0.05f);
    MatchEventLog::Of(world).Close();
    std::ifstream in(log);
    std::string line;
    int shots = 0, crateHits = 0;
    while (std::getline(in, line)) {
        if (line.find("\"type\":\"shot\"") != std::string::npos) ++shots;
        if (line.find("\"type\":\"hit\"") != std::string::npos &&
            line.find("\"what\":\"Crate\"") != std::string::npos)
            ++crateHits;
    }
    EXPECT_GT(shots, 0);
    EXPECT_GT(crateHits, 0);
    AutoplayGunner::Detach(world);
    std::filesystem::remove(log);
}

}  // namespace vx::game::test
