// Weapon component: held fire at its rate, magazine and reserve, reloads and their refusals,
// aiming and the error angle, and the shotgun, launcher and knife sequences.
#include "WeaponFixture.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/Projectile.h"
#include "platform/render/Camera.h"

namespace vx::game::test {

namespace {

// The pointer argument carries a type and nothing else: callers pass a null pointer cast to the
// component they want, and it is never read.
int Count(World& world, auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    return static_cast<int>(world.FindObjectsOfType<T>().size());
}

}  // namespace

class WeaponScriptTest : public WeaponFixture {
protected:
    // A machine gun with the default numbers: 0.05 s, 40 in the magazine, 15 spare, 1 s reload.
    WeaponScript& DefaultMachineGun() {
        // This gun skips the weapon table and keeps the component's own defaults, so the figures
        // in the tests that use it don't follow edits to the shipped rows. The bullet template has
        // to be named by hand, because no row supplies it.
        auto& w = world.CreateGameObject("Gun").AddComponent<WeaponScript>();
        w.machineGun.bullet.path = "Weapons/Bullet";
        world.Step(kDt);
        return w;
    }
};

// What moves is the smaller of the room in the magazine and the reserve. With 40 per clip, 10 left
// and 15 spare there is room for 30, so all 15 move and leave 25 and 0; with 100 spare, 30 move
// and leave 40 and 70.
TEST(WeaponReload, MovesOnlyWhatTheReserveHolds) {
    struct Case {
        int perClip, left, reserve, leftAfter, reserveAfter;
    } cases[] = {{40, 10, 15, 25, 0}, {40, 10, 100, 40, 70}, {8, 3, 4, 7, 0}, {40, 0, 0, 0, 0}};
    // Each case is copied, because MoveReserve changes the magazine and the reserve it is given in
    // place.
    for (auto c : cases) {
        MoveReserve(c.perClip, c.left, c.reserve);
        EXPECT_EQ(c.left, c.leftAfter);
        EXPECT_EQ(c.reserve, c.reserveAfter);
    }
}

TEST_F(WeaponScriptTest, HeldTriggerEmptiesTheMagazineAtItsRateThenReloadsAfterASecond) {
    WeaponScript& w = DefaultMachineGun();
    input.Press(KeyCode::Mouse0);
    int frames = 0;
    // The cap of 200 frames, ten seconds of game time, makes a gun that stops firing fail the
    // checks below instead of looping forever.
    while (w.machineGun.bulletsLeft > 0 && frames < 200) {
        world.Step(kDt);
        ++frames;
    }
    EXPECT_NEAR(frames, 40, 2);  // one bullet per 0.05 s frame on average
    EXPECT_EQ(w.machineGun.bulletsLeft, 0);
    EXPECT_TRUE(w.noBullets);
    input.Release(KeyCode::Mouse0);
    // The reload starts by itself, with the trigger already up. The two waits bracket the
    // one-second pause: nothing at about 0.9 s, reloading by about 1.1 s.
    Run(0.9);
    EXPECT_FALSE(w.isReload);
    Run(0.2);
    EXPECT_TRUE(w.isReload);
    EXPECT_EQ(w.machineGun.bulletsLeft, 0);  // nothing fires while it reloads
    Run(1.0);
    EXPECT_FALSE(w.isReload);
    // An empty magazine has room for 40, but the 15 spare rounds are all there is, so it ends at
    // 15 with the reserve at zero.
    EXPECT_EQ(w.machineGun.bulletsLeft, 15);
    EXPECT_EQ(w.machineGun.clips, 0);
}

TEST_F(WeaponScriptTest, ARateShorterThanTheFrameFiresSeveralPerFrameButNeverPastTheMagazine) {
    WeaponScript& w = DefaultMachineGun();
    w.machineGun.fireRate = 0.01f;
    w.machineGun.bulletsPerClip = w.machineGun.bulletsLeft = 12;
    input.Press(KeyCode::Mouse0);
    world.Step(kDt);  // the trigger is read after this frame's shots
    world.Step(kDt);
    // A 0.05 s frame at 0.01 s a shot owes five shots, so 12 becomes 7, give or take one for
    // rounding. The next 0.2 s owes about twenty more, far beyond what is left, and the count must
    // still stop at zero.
    EXPECT_NEAR(w.machineGun.bulletsLeft, 7, 1);
    Run(0.2);
    EXPECT_EQ(w.machineGun.bulletsLeft, 0);
}

TEST_F(WeaponScriptTest, ReloadKeyIsRefusedWhenFullDuringAReloadWithNoReserveAndOnOtherKinds) {
    WeaponScript& w = DefaultMachineGun();
    Tap(KeyCode::R);
    EXPECT_FALSE(w.isReload) << "full magazine";
    w.machineGun.bulletsLeft = 10;
    Tap(KeyCode::R);
    EXPECT_TRUE(w.isReload);
    Tap(KeyCode::R);  // during the reload: the running one finishes alone
    Run(1.0);
    EXPECT_FALSE(w.isReload);
    EXPECT_EQ(w.machineGun.bulletsLeft, 25);
    EXPECT_EQ(w.machineGun.clips, 0);
    // The magazine is left part empty on purpose, so that a refusal here can come from the empty
    // reserve and not from a full magazine.
    w.machineGun.bulletsLeft = 3;
    w.machineGun.clips = 0;
    Tap(KeyCode::R);
    EXPECT_FALSE(w.isReload) << "empty reserve";
    for (int slot : {5, 7}) {  // the launcher and the knife ignore the key
        WeaponScript& other = Weapon(slot);
        Tap(KeyCode::R);
        EXPECT_FALSE(other.isReload);
    }
}

TEST_F(WeaponScriptTest, MachineGunAndShotgunReloadTheirOwnMagazineAfterTheirOwnTime) {
    // The accessors let one body test both kinds, whose numbers sit in different members. The
    // magazine's accessor returns a reference because the test writes through it.
    struct Case {
        int slot;
        int& (*left)(WeaponScript&);
        int& (*reserve)(WeaponScript&);
        int (*perClip)(WeaponScript&);
        float (*seconds)(WeaponScript&);
    } cases[] = {
        {0, [](WeaponScript& w) -> int& { return w.machineGun.bulletsLeft; },
         [](WeaponScript& w) -> int& { return w.machineGun.clips; },
         [](WeaponScript& w) { return w.machineGun.bulletsPerClip; },
         [](WeaponScript& w) { return w.machineGun.reloadTime; }},
        {2, [](WeaponScript& w) -> int& { return w.ShotGun.bulletsLeft; },
         [](WeaponScript& w) -> int& { return w.ShotGun.clips; },
         [](WeaponScript& w) { return w.ShotGun.bulletsPerClip; },
         [](WeaponScript& w) { return w.ShotGun.reloadTime; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        WeaponScript& w = Weapon(c.slot);
        const int reserve = c.reserve(w);
        c.left(w) = 1;
        Tap(KeyCode::R);
        EXPECT_TRUE(w.isReload);
        EXPECT_FALSE(w.aimed);
        // The waits stop 0.2 s short of the reload time and then run 0.1 s past it, so a weapon
        // using the other kind's time is caught if the two differ by more than that margin.
        Run(c.seconds(w) - 0.2);
        EXPECT_TRUE(w.isReload) << "still inside the kind's reload time";
        EXPECT_EQ(c.left(w), 1);
        Run(0.3);
        EXPECT_FALSE(w.isReload);
        EXPECT_TRUE(w.canAim);
        EXPECT_EQ(c.left(w), c.perClip(w));
        // One round was left in, so a full reload costs the reserve one less than a whole
        // magazine.
        EXPECT_EQ(c.reserve(w), reserve - (c.perClip(w) - 1));
        w.gameObject().SetActive(false);
    }
}

TEST_F(WeaponScriptTest, AimingNarrowsTheViewAndTheErrorAngleUntilRunning) {
    GameObject& cam = world.CreateGameObject("Main Camera");
    cam.SetTag("MainCamera");
    auto& camera = cam.AddComponent<Camera>();
    camera.fieldOfView = 60;
    WeaponScript& w = Weapon(4);  // the sniper rifle
    EXPECT_FLOAT_EQ(w.errorAngle, w.machineGun.NoAimErrorAngle);
    Tap(KeyCode::Mouse1);
    world.Step(kDt);
    EXPECT_TRUE(w.aimed);
    EXPECT_FLOAT_EQ(w.errorAngle, 0);
    // The view moves over time, so the test gives it six seconds and checks bounds instead of an
    // exact angle: from 60 to below 35, and later back above 50.
    Run(6);
    EXPECT_LT(camera.fieldOfView, 35);
    Tap(KeyCode::Mouse1);
    world.Step(kDt);
    EXPECT_FALSE(w.aimed);
    EXPECT_FLOAT_EQ(w.errorAngle, w.machineGun.NoAimErrorAngle);
    Run(6);
    EXPECT_GT(camera.fieldOfView, 50);
}

TEST_F(WeaponScriptTest, ShotgunShellMakesItsPelletsAndKnifeStrikesOncePerRateOnPressesOnly) {
    WeaponScript& shotgun = Weapon(2);
    int shells = shotgun.ShotGun.bulletsLeft;
    Tap(KeyCode::Mouse0);
    EXPECT_EQ(shotgun.ShotGun.bulletsLeft, shells - 1);
    // Pellets are counted straight after the shot, while they still exist.
    EXPECT_EQ(Count(world, (Bullet*)nullptr), shotgun.ShotGun.fractions);
    shotgun.gameObject().SetActive(false);
    Run(2);  // pellets gone
    WeaponScript& knife = Weapon(7);
    EXPECT_FALSE(knife.canAim);
    Tap(KeyCode::Mouse1);
    EXPECT_FALSE(knife.aimed);
    double pressed = world.time().time;
    input.Press(KeyCode::Mouse0);  // held for 1.5 s: one strike, at the press
    Run(1.5);
    input.Release(KeyCode::Mouse0);
    world.Step(kDt);
    // A knife that repeated while held would keep moving lastShot on towards the end of the 1.5 s.
    // A value within 0.5 s of the press therefore shows a single strike.
    double first = knife.lastShot;
    EXPECT_GT(first, pressed);
    EXPECT_LT(first, pressed + 0.5);
    Tap(KeyCode::Mouse0);
    Run(0.3);
    double second = knife.lastShot;
    EXPECT_GT(second, first);
    Tap(KeyCode::Mouse0);  // inside the knife's rate
    Run(0.3);
    EXPECT_DOUBLE_EQ(knife.lastShot, second);
}

TEST_F(WeaponScriptTest, LauncherWithAThrowDelayNeverLaunchesMoreThanItHolds) {
    WeaponScript& w = Weapon(9);  // a throw delay and three grenades
    // With single fire off, the held trigger keeps asking for launches through all 120 frames, six
    // seconds.
    w.singleFire = false;
    ASSERT_GT(w.grenadeLauncher.shotDelay, 0);
    input.Press(KeyCode::Mouse0);
    for (int i = 0; i < 120; ++i) {
        world.Step(kDt);
        // Checked on every frame, so a count that dips below zero stops the test where it happens.
        ASSERT_GE(w.grenadeLauncher.ammoCount, 0);
    }
    EXPECT_EQ(w.grenadeLauncher.ammoCount, 0);
    EXPECT_LE(Count(world, (Projectile*)nullptr) + 0, 3);
}

}  // namespace vx::game::test
