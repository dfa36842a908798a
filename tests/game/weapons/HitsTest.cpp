// Hits: bullets on walls, crates and hit boxes, explosion falloff and pushes, team rules.
#include "WeaponFixture.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/ExplosionDamage.h"
#include "game/weapons/HitBox.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/TeamRules.h"
#include "game/player/SpawnProtection.h"
#include "platform/render/MeshRenderer.h"

namespace vx::game::test {

// Fires bullets, blasts and grenades built from their templates into a small scene, runs the World
// for a fraction of a second, then reads what is left: velocities, colours and recorded damage.
// Fire and RemotePlayer build the two ends of a shot. They meet in `health`, which points at the
// test's FakeHealth and is read only after a Run has let the hit happen. The falloff and the team
// rules are plain functions, checked from tables without a World.
class HitsTest : public WeaponFixture {
protected:
    Bullet& Fire(Vector3 from, Vector3 towards, bool doDamage = true) {
        // Only the direction from `from` to `towards` counts, not the distance, so the two points
        // must differ.
        GameObject* go = world.resources().Instantiate("Weapons/Bullet", from,
                                                       math::LookRotation(towards - from));
        EXPECT_NE(go, nullptr);
        auto* b = go->GetComponent<Bullet>();
        // Set before the next Run, so the flag holds for the bullet's whole flight.
        b->doDamage = doDamage;
        return *b;
    }
    // A remote player's copy: a root with health and two hit-box children.
    GameObject& RemotePlayer(Vector3 at, float bodyBonus, float headBonus) {
        GameObject& root = world.CreateGameObject("Remote");
        root.transform().SetPosition(at);
        health = &root.AddComponent<FakeHealth>();
        // The boxes are 0.5 high, so the torso covers 0.75 to 1.25 and the head 1.35 to 1.85. The
        // gap between them lets a level shot at 1.0 or 1.6 meet exactly one of them.
        for (auto [name, y, bonus] : {std::tuple{"Torso", 1.0f, bodyBonus}, {"Head", 1.6f, headBonus}}) {
            GameObject& part = world.CreateGameObject(name, &root.transform());
            part.transform().SetLocalPosition({0, y, 0});
            part.AddComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
            auto& box = part.AddComponent<HitBox>();
            box.maxDamage = bonus;
            box.playerDamage = health;
        }
        return root;
    }
    FakeHealth* health = nullptr;
};

TEST_F(HitsTest, BulletStopsAtTheFirstWallAndPushesACrateAlongItsFlight) {
    Box("Wall", {0, 1, 10}, {4, 2, 0.2f});
    GameObject& crate = Box("Crate", {0, 1, -10}, {1, 1, 1});
    auto& body = crate.AddComponent<Rigidbody>();
    // Without gravity the bullet is what sets the crate moving.
    body.useGravity = false;
    Bullet& toWall = Fire({0, 1, 0}, {0, 1, 20});
    // The bullet is destroyed during the Run, so it is watched through a Ref, which turns false,
    // and not through the plain reference.
    Ref<Bullet> wallShot(&toWall);
    Run(0.2);
    EXPECT_FALSE(wallShot);  // gone at the end of its hit frame
    Fire({0, 1, 0}, {0, 1, -20});
    Run(0.3);
    EXPECT_LT(body.velocity().z, -0.1f);
}

TEST_F(HitsTest, ASpawnProtectionWallStopsTheShotAndFlashesThenFadesOut) {
    GameObject& wall = Box("Shield", {0, 1, 6}, {4, 2, 0.4f});
    auto& look = wall.AddComponent<MeshRenderer>();
    auto& shield = wall.AddComponent<SpawnProtection>();
    // A loose crate in the line of fire serves as the detector: it would gain speed along z if the
    // shot got through.
    GameObject& behind = Box("Crate", {0, 1, 9}, {1, 1, 1});
    auto& body = behind.AddComponent<Rigidbody>();
    body.useGravity = false;
    Run(0.1);
    EXPECT_EQ(look.color.a, 0) << "unseen until shot";
    Fire({0, 1, 0}, {0, 1, 20});
    // The flash is already fading, so its alpha has to be read this soon after the shot; 0.3 s
    // later it is back at zero.
    Run(0.15);
    EXPECT_GT(shield.current.a, 0.2f);
    EXPECT_EQ(look.color.r, 1);
    EXPECT_NEAR(body.velocity().z, 0, 1e-4f) << "nothing behind the wall is hit";
    Run(0.3);
    EXPECT_EQ(look.color.a, 0);
}

TEST_F(HitsTest, HitBoxAddsItsBonusAndOnlyTheOwnersBulletsHurt) {
    RemotePlayer({0, 0, 8}, 3, 25);
    // One shot per Run keeps the order of the recorded hits fixed.
    Fire({0, 1, 0}, {0, 1, 8});
    Run(0.1);
    Fire({0, 1.6f, 0}, {0, 1.6f, 8});
    Run(0.1);
    Fire({0, 1, 0}, {0, 1, 8}, false);  // a copy of another player's shot
    Run(0.1);
    // A bullet brings 7 of its own: 7 + 3 = 10 on the torso, then 7 + 25 = 32 on the head. The
    // third shot adds no entry at all, not even a zero.
    EXPECT_EQ(health->total, (std::vector<float>{7 + 3, 7 + 25}));
}

TEST_F(HitsTest, AiBulletHurtsAPlayerOnlyOnItsCapsule) {
    GameObject& root = world.CreateGameObject("Player");
    health = &root.AddComponent<FakeHealth>();
    GameObject& capsule = Box("Capsule", {0, 1, 8}, {0.8f, 2, 0.8f});
    capsule.SetTag("Capsule");
    capsule.transform().SetParent(&root.transform());
    // With doDamage off, the hurt can only come from the bot's path, which FakeHealth records in
    // `ice` and not in `total`.
    Bullet& b = Fire({0, 1, 0}, {0, 1, 8}, false);
    b.firedByAi = true;
    float expected = b.AIDamageMin;  // the bullet is gone after its hit
    Run(0.1);
    EXPECT_EQ(health->ice, (std::vector<float>{expected}));
}

TEST(ExplosionFalloff, FullAtTheCentreNothingAtTheEdgeAndNoDivisionByAZeroRadius) {
    struct Case {
        float distance, radius, expected;
    } cases[] = {{0, 5, 100}, {1, 5, 80}, {2.5f, 5, 50}, {5, 5, 0}, {7, 5, 0}, {0, 0, 100}, {1, 0, 0}};
    for (auto c : cases)
        EXPECT_FLOAT_EQ(ExplosionDamage::DamageAt(c.distance, c.radius, 100), c.expected)
            << c.distance << " of " << c.radius;
}

TEST(ExplosionTeams, DeathmatchHurtsEveryoneButTheThrowerOtherModesOnlyEnemies) {
    struct Case {
        const char* mode;
        bool thrower;
        const char *mine, *theirs;
        bool hurts;
    } cases[] = {
        {"DM", false, "Team_1", "Team_1", true},  {"DM", true, "Team_1", "Team_1", false},
        {"TDM", false, "Team_1", "Team_1", false}, {"TDM", false, "Team_1", "Team_2", true},
        {"TDM", true, "Team_1", "Team_2", false},  {"Zombies", false, "Team_1", "Zombie", true},
        {"Zombies", false, "Zombie", "Zombie", false}, {"GunGame", false, "Team_1", "Team_1", false},
    };
    // Deathmatch ignores the teams and spares just the thrower, while the other modes listed need
    // two different teams.
    for (auto& c : cases)
        EXPECT_EQ(ExplosionHurtsPlayer(c.mode, c.thrower, c.mine, c.theirs), c.hurts)
            << c.mode << " " << c.mine << " on " << c.theirs;
}

TEST_F(HitsTest, ExplosionHurtsEachBodyOnceByItsNearestColliderAndPushesCrates) {
    // Lowered by 1, so the torso's centre is level with the blast and the head's is 0.6 above it.
    // Both boxes are in range, yet only one hit may be recorded.
    GameObject& remote = RemotePlayer({2.5f, -1, 0}, 0, 0);
    match->teams[&remote] = "Team_2";
    GameObject& me = world.CreateGameObject("Me");
    match->local = &me;
    match->teams[&me] = "Team_1";
    GameObject& crate = Box("Crate", {-2, 0, 0}, {1, 1, 1});
    auto& body = crate.AddComponent<Rigidbody>();
    body.useGravity = false;
    // The hit boxes forward to FakeHealth without their bonus, so the damage is the falloff.
    world.resources().Instantiate("Weapons/Explosion", Vector3{0, 0, 0});
    Run(0.1);
    ASSERT_EQ(health->total.size(), 1u);
    // The torso's near face is at 2.5 - 0.25 = 2.25, which gives (1 - 0.45) * 100 = 55.
    EXPECT_NEAR(health->total[0], (1 - 2.25f / 5) * 100, 1.0f);
    EXPECT_LT(body.velocity().x, -0.01f);
    match->mode = "TDM";
    match->teams[&remote] = "Team_1";
    world.resources().Instantiate("Weapons/Explosion", Vector3{0, 0, 0});
    Run(0.1);
    // Still the one entry from the first blast.
    EXPECT_EQ(health->total.size(), 1u);  // a teammate in TDM
}

TEST_F(HitsTest, ContactGrenadeExplodesOnItsFirstTouchAndATimedOneOnTime) {
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* contact = world.resources().Instantiate("Weapons/Grenade", Vector3{0, 2, 0});
    ASSERT_NE(contact, nullptr);
    Ref<GameObject> c(contact);
    Run(1.0);
    EXPECT_FALSE(c);
    EXPECT_EQ(world.FindObjectsOfType<ExplosionDamage>().size(), 1u);
    GameObject* timed = world.resources().Instantiate("Weapons/Grenade", Vector3{3, 2, 0});
    // A delay set on the instance makes this one wait: it is still there at 1.5 s, and gone by 2.2
    // s.
    timed->GetComponent<Projectile>()->destroyDelay = 2;
    Ref<GameObject> t(timed);
    Run(1.5);
    EXPECT_TRUE(t);
    Run(0.7);
    EXPECT_FALSE(t);
}

}  // namespace vx::game::test
