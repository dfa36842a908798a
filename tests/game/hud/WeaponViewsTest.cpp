// The weapon view helpers on real table weapons: the crosshair's gap, the scope over the model,
// the ammunition line, the launcher's grenades and the clips' timing.
#include <gtest/gtest.h>

#include "WeaponFixture.h"
#include "game/hud/AmmoDeactivator.h"
#include "game/hud/AmmoDisplay.h"
#include "game/hud/SniperAnimation.h"
#include "game/hud/SniperScope.h"
#include "game/hud/WeaponAnimation.h"
#include "game/hud/WeaponCrosshair.h"
#include "game/player/PlayerHud.h"
#include "game/weapons/WeaponManager.h"
#include "platform/media/Animation.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UiSystem.h"

namespace vx::game::test {
namespace {

// Records what the ammunition display and the weapons tell the HUD.
struct HudProbe : Component, IPlayerHud {
    // These hold the latest report only, while `names` collects every selection in order, so a
    // test can look at the last one.
    bool unlimited = false;
    int bullets = 0;
    float clips = 0;
    std::vector<std::string> names;
    void SetPlayerHealth(float) override {}
    void SetWeaponSelection(const std::string& n) override { names.push_back(n); }
    void SetPlayerAmmo(bool u, int b, float c) override { unlimited = u, bullets = b, clips = c; }
    void OnLocalPlayerHit() override {}
};

class WeaponViews : public WeaponFixture {
protected:
    // Media and UI are installed once per test, before any component that animates, plays or draws
    // is created.
    WeaponViews() {
        InstallMedia(world);
        InstallUi(world);
    }
    // A player root with a manager holding one table weapon, selected and past its first frames.
    WeaponScript& Armed(int slot) {
        auto& helper = world.CreateGameObject("Helper").AddComponent<r_PlayerWeaponHelper>();
        // The weapon's code has to agree in three places: the helper's selection, the row applied
        // to the weapon and the code the match allows.
        helper.m_PlayerSelectedGuns = {Row(slot).code};
        GameObject& root = world.CreateGameObject("Player");
        GameObject& holder = world.CreateGameObject("Weapons", &root.transform());
        holder.SetActive(false);  // the manager wakes with its slots in place
        auto& manager = holder.AddComponent<WeaponManager>();
        // Keeps the manager from building weapons out of the table, so the single weapon placed
        // below is the one it works with.
        manager.buildFromTable = false;
        GameObject& go = world.CreateGameObject("Weapon", &holder.transform());
        GameObject& model = world.CreateGameObject("Model", &go.transform());
        model.AddComponent<MeshRenderer>();
        auto& w = go.AddComponent<WeaponScript>();
        w.ApplyRow(Row(slot));
        // Ten empty slots, so `slot` must be between 0 and 9; the weapon sits at its table index
        // and the other slots stay empty.
        manager.allWeapons.assign(10, {});
        manager.allWeapons[slot] = Ref(&w);
        manager.index = slot;
        match->allowed = Row(slot).code;
        holder.SetActive(true);
        Run(1.0);
        // ASSERT macros return void and cannot be used in a function that returns a reference, so
        // a failed selection is reported but the helper still returns.
        EXPECT_EQ(manager.SelectedWeapon.Get(), &w);
        return w;
    }
};

TEST_F(WeaponViews, SingleShotsOpenTheGapBySixtyUpToFourStepsThenItClosesTowardForty) {
    WeaponScript& rifle = Armed(4);  // single fire
    rifle.machineGun.NoAimErrorAngle = 0;  // a weapon without spread rests at the default gap
    // The crosshair belongs on the player root, above the weapon holder, and not on the weapon
    // itself.
    auto& crosshair = world.Find("Player")->AddComponent<WeaponCrosshair>();
    Run(0.2);
    ASSERT_TRUE(rifle.singleFire);
    EXPECT_NEAR(crosshair.distance, 40, 1);
    // The test stands in for the fire button: the gap reads the press, the weapon its state.
    rifle.canFire = true;
    std::vector<float> after;
    // Five presses are one more than the four steps that may add up. The first gives 40 + 60 =
    // 100; four full steps would give 40 + 4 * 60 = 280, inside the 200 to 300 accepted for the
    // last press.
    for (int i = 0; i < 5; ++i) {
        // Clears what would hold back the next shot, so each round depends only on the press and
        // not on the weapon's rate of fire or its magazine.
        rifle.nextFireTime = 0, rifle.isReload = false, rifle.noBullets = false;
        input.Press(KeyCode::Mouse0);
        world.Step(kDt);
        after.push_back(crosshair.distance);
        input.Release(KeyCode::Mouse0);
        world.Step(kDt);
        rifle.canFire = true;
    }
    EXPECT_NEAR(after[0], 100, 2);
    EXPECT_GT(after[1], after[0]);
    EXPECT_LE(after.back(), 240 + 60);
    EXPECT_GE(after.back(), 200);
    Run(3);
    EXPECT_NEAR(crosshair.distance, 40, 2);
    rifle.machineGun.NoAimErrorAngle = 8;  // a wild weapon never closes that far
    Run(3);
    // The expected gap comes from RestGap with the camera's 60 degree view and the 1280 x 720
    // aspect, so this checks that the running crosshair settles on the same formula.
    EXPECT_NEAR(crosshair.distance, crosshair.RestGap(8, 60, 1280.0f / 720), 2);
    EXPECT_GT(crosshair.distance, 60);
}

TEST_F(WeaponViews, TheRestingGapFollowsTheWeaponsErrorAngle) {
    WeaponCrosshair c;
    const float fov = 60, aspect = 16.0f / 9;
    EXPECT_FLOAT_EQ(c.RestGap(0, fov, aspect), 40);  // a perfect weapon rests at the default
    float wide = c.RestGap(12, fov, aspect), wider = c.RestGap(20, fov, aspect);
    EXPECT_GT(wide, 40);
    EXPECT_GT(wider, wide);
    EXPECT_GT(c.RestGap(12, 30, aspect), wide);  // zoomed in, the same cone looks wider
    // An angle that is not a number falls back to the default gap; passed on, it would make every
    // bar position NaN.
    EXPECT_FLOAT_EQ(c.RestGap(std::nanf(""), fov, aspect), 40);
}

TEST_F(WeaponViews, TheBarsSitAroundTheCentreAndHideWhenTheGapPassesHalfTheHeight) {
    WeaponCrosshair c;
    c.distance = 40;
    std::array<UiRect, 4> bars;
    ASSERT_TRUE(c.Bars(550, 400, bars));  // s = 1 at the reference width
    // With a gap of 40 the left bar starts at 510 / 2 - 15 = 240 and the right one at 590 / 2 =
    // 295. A bar of 15 ends at 255, which leaves exactly the gap of 40 between them.
    EXPECT_FLOAT_EQ(bars[0].x, (550 - 40) * 0.5f - 15);
    EXPECT_FLOAT_EQ(bars[1].x, (40 + 550) * 0.5f);
    EXPECT_FLOAT_EQ(bars[2].y, (400 - 40) * 0.5f - 15);
    EXPECT_FLOAT_EQ(bars[3].height, 15);
    // Half of the height 400 is 200, so 201 is the first whole gap that no longer fits.
    c.distance = 201;
    EXPECT_FALSE(c.Bars(550, 400, bars));
    c.distance = 40, c.crosshair = false;
    EXPECT_FALSE(c.Bars(550, 400, bars));
}

TEST_F(WeaponViews, TheScopeCoversTheScreenAndHidesTheModelOnlyWhileAimed) {
    WeaponScript& rifle = Armed(4);
    GameObject& model = *world.Find("Player/Weapons/Weapon/Model");
    auto& scope = rifle.gameObject().AddComponent<SniperScope>();
    scope.objectsToDeactivate = {Ref(&model)};
    world.screen() = {1280, 720};
    // Finds the scope among everything drawn as a texture of full screen height. When there is
    // none it returns an empty rectangle, which then fails the width check.
    auto drawn = [&] {
        for (const auto& c : UiSystem::Of(world).DrawList())
            if (c.kind == GuiCommandKind::Texture && c.rect.height == 720) return c.rect;
        return UiRect{};
    };
    Run(0.1);
    EXPECT_TRUE(model.activeSelf());
    Tap(KeyCode::Mouse1);  // aiming toggles
    // Aiming takes time to complete, so the model and the drawing are checked only after half a
    // second.
    Run(0.5);
    ASSERT_TRUE(rifle.aimed);
    EXPECT_FALSE(model.activeSelf());
    UiRect r = drawn();
    EXPECT_FLOAT_EQ(r.width, 720 * 1.8f);
    EXPECT_FLOAT_EQ(r.x, 640 - 720 * 0.9f);
    EXPECT_EQ(r.y, 0);
    Tap(KeyCode::Mouse1);
    Run(0.5);
    EXPECT_FALSE(rifle.aimed);
    EXPECT_TRUE(model.activeSelf());
}

TEST_F(WeaponViews, TheHudGetsUnlimitedForTheKnifeAndNoMagazineForTheLauncher) {
    struct Case {
        int slot;
        bool unlimited;
        int bullets;
    };
    // Slot 7 is the knife, slot 5 the launcher without a magazine (-1), and slot 0 a gun with 20
    // bullets loaded.
    for (Case c : {Case{7, true, 0}, Case{5, false, -1}, Case{0, false, 20}}) {
        auto& probe = world.CreateGameObject("Hud").AddComponent<HudProbe>();
        // The probe must be published before the weapon is armed and the display added, so that it
        // hears the first selection.
        PublishPlayerHud(world, &probe);
        WeaponScript& w = Armed(c.slot);
        // The display goes on the weapon's parent, which is the object that carries the manager.
        auto& display = w.transform().parent()->gameObject().AddComponent<AmmoDisplay>();
        Run(0.2);
        SCOPED_TRACE(w.weaponName);
        EXPECT_EQ(probe.unlimited, c.unlimited);
        EXPECT_EQ(probe.bullets, c.bullets);
        ASSERT_FALSE(probe.names.empty());
        EXPECT_EQ(probe.names.back(), w.weaponName);
        if (c.slot == 5) {
            EXPECT_EQ(probe.clips, w.grenadeLauncher.ammoCount);
        }
        EXPECT_EQ(world.Instance<AmmoDisplay>().Get(), &display);
        // Each round builds objects with the same names, so the old ones have to go first, or Find
        // could return the previous round's player. The Step lets a frame pass before the next
        // round.
        world.Destroy(*world.Find("Player"));
        world.Destroy(*world.Find("Helper"));
        world.Destroy(probe.gameObject());
        world.Step(kDt);
    }
}

TEST_F(WeaponViews, AnEmptyLauncherHidesItsGrenadeAndAPickUpShowsItAgain) {
    WeaponScript& launcher = Armed(5);
    GameObject& grenade = world.CreateGameObject("Grenade", &launcher.transform());
    auto& deactivator = launcher.gameObject().AddComponent<AmmoDeactivator>();
    deactivator.objectsToDeactivate = {Ref(&grenade)};
    // The count is written directly, with no shot or pick-up event, so the deactivator has to
    // follow the number itself in both directions.
    launcher.grenadeLauncher.ammoCount = 0;
    Run(0.1);
    EXPECT_FALSE(grenade.activeSelf());
    launcher.grenadeLauncher.ammoCount = 3;
    Run(0.1);
    EXPECT_TRUE(grenade.activeSelf());
}

TEST_F(WeaponViews, ASniperReloadQueuesTheMiddleClipOncePerRepeatAndFitsTheReloadTime) {
    GameObject& go = world.CreateGameObject("Rifle");
    auto& anim = go.AddComponent<Animation>();
    for (auto [name, length] : {std::pair{"Reload_1_3", 1.0f}, {"Reload_2_3", 0.5f}, {"Reload_3_3", 1.0f}})
        anim.AddClip({name, length});
    auto& sniper = go.AddComponent<SniperAnimation>();
    sniper.Reloading(3);
    // k = (1 + 0.5 * 4 + 1) / 3; the begin part plays, four middles and the end wait.
    float k = 4.0f / 3;
    // The begin clip plays at once and is not in the queue: four middles and one end make five
    // entries.
    ASSERT_EQ(sniper.queue().size(), 5u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sniper.queue()[i].clip, "Reload_2_3");
        EXPECT_FLOAT_EQ(sniper.queue()[i].speed, k / 1.4f);
    }
    EXPECT_EQ(sniper.queue()[4].clip, "Reload_3_3");
    EXPECT_FLOAT_EQ(anim.GetState("Reload_1_3")->speed, k * 0.5f);
    // The begin part takes 1 / 0.667 = 1.5 s and each middle 0.5 / 0.952 = 0.525 s, about 3.6 s
    // together, so six seconds leave room for the end clip as well.
    Run(6);
    EXPECT_TRUE(sniper.queue().empty());
    sniper.ReloadMiddleRepeat = 1e30f;  // a broken setting cannot flood the queue
    sniper.Reloading(3);
    EXPECT_LE(sniper.queue().size(), 66u);
}

TEST_F(WeaponViews, AReloadClipLastsExactlyTheReloadAndAZeroReloadKeepsTheClipsSpeed) {
    GameObject& go = world.CreateGameObject("Gun");
    auto& clips = go.AddComponent<WeaponAnimation>();
    // No Animation was added by hand: adding WeaponAnimation brings one along, already holding a
    // "Reload" clip.
    Animation& anim = *go.GetComponent<Animation>();
    clips.Reloading(2);
    EXPECT_FLOAT_EQ(anim.GetState("Reload")->speed, anim.GetState("Reload")->length / 2);
    EXPECT_TRUE(anim.IsPlaying("Reload"));
    // Dividing the clip's length by zero would give an infinite speed, so a zero reload time falls
    // back to the normal speed of 1.
    clips.Reloading(0);
    EXPECT_FLOAT_EQ(anim.GetState("Reload")->speed, 1);
}

TEST_F(WeaponViews, ShotsAndReloadsOfTheWeaponPlayItsClipsAndMoveTheModel) {
    WeaponScript& gun = Armed(0);
    auto& clips = gun.gameObject().AddComponent<WeaponAnimation>();
    Animation& anim = *clips.animation();
    Transform& model = world.Find("Player/Weapons/Weapon/Model")->transform();
    // The model has to settle before its resting position is taken, since the later checks compare
    // against it.
    Run(0.5);
    Vector3 rest = model.localPosition();
    // The animation component notices a shot by a new lastShot time, so writing that field is
    // enough to set off the clip and the kick without firing.
    gun.lastShot = world.time().time;  // as a shot leaves it
    world.Step(kDt);
    EXPECT_TRUE(anim.IsPlaying("Fire"));
    EXPECT_NE(model.localPosition(), rest);
    // One second is enough for the kick to die out; the model must return to where it was and not
    // drift a little with each shot.
    Run(1);
    EXPECT_NEAR(glm::distance(model.localPosition(), rest), 0, 1e-4);
}

}  // namespace
}  // namespace vx::game::test
