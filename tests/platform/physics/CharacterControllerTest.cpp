// The character controller in the arena: walking, sliding, steps, slopes, ceilings, contacts.
#include <random>

#include "PhysicsFixture.h"
#include "platform/physics/ControllerColliderHit.h"

namespace vx::test {
namespace {

// Loads the arena afresh for each test, places a capsule with Player and drives it through a
// Walker, which takes a velocity and either a duration (Walk) or a single frame (Frame). The
// transform's position is the bottom of the capsule, so Feet can be compared directly with floor
// and step heights.
class CharacterControllerArena : public PhysicsFixture {
protected:
    void SetUp() override { LoadArena(); }
    Vector3 Feet(const CharacterController& cc) const { return cc.transform().position(); }
};

// Records every contact the controller reports, as a game's motor would.
struct HitLog : Component {
    // Grows with each contact and is never cleared, so one obstacle touched over many frames
    // appears many times.
    std::vector<ControllerColliderHit> hits;
    void OnControllerColliderHit(const ControllerColliderHit& hit) override { hits.push_back(hit); }
    bool Touched(const std::string& name) const {
        for (auto& h : hits)
            if (h.gameObject->name() == name) return true;
        return false;
    }
};

TEST_F(CharacterControllerArena, WalksFlatGroundAtTheGivenSpeedAndStaysGrounded) {
    auto& cc = Player({0, 0, 20});
    Walker w{cc};
    w.Walk(world, {6, 0, 0}, 1.0f);
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_NEAR(Feet(cc).x, 6, 0.15f);
    EXPECT_NEAR(Feet(cc).y, 0, 0.05f);
    EXPECT_NEAR(cc.velocity().x, 6, 0.1f);
}

TEST_F(CharacterControllerArena, QueriesSeeTheCapsuleWhereAMoveLeftItInTheSameFrame) {
    auto& cc = Player({0, 0, 20});
    world.Step(0.02f);
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast({0, 1, 10}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, &cc);
    // The capsule's radius is 0.5, so its near side is at 20 - 0.5 = 19.5.
    EXPECT_NEAR(hit.point.z, 19.5f, 0.02f);
    // A camera ray from inside the capsule passes out of it to what is in front.
    ASSERT_TRUE(physics->Raycast({0, 1.6f, 20}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject()->name(), "WallNorth");
    // No world step follows, so the raycasts below pass only if Move itself updates what queries
    // see. The capsule now spans x 1.5 to 2.5 and leaves the ray at x = 0 free.
    cc.Move({2, -0.1f, 0});
    ASSERT_TRUE(physics->Raycast({0, 1, 10}, {0, 0, 1}, hit));
    EXPECT_NE(hit.collider, &cc);
    ASSERT_TRUE(physics->Raycast({2, 1, 10}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, &cc);
}

TEST_F(CharacterControllerArena, SlidesAlongAWallWithoutLosingSpeedAlongIt) {
    auto& cc = Player({22.5f, 0, 6});  // west of SlideWall, which runs along z at x = 24
    Walker w{cc};
    w.Walk(world, {3, 0, 4}, 1.0f);  // pushes into the wall while moving along it
    EXPECT_TRUE(cc.collisionFlags() & CollisionSides);
    // Wall centre 24, less its half thickness 0.25 and the capsule's radius 0.5, gives 23.25 as
    // the furthest x.
    EXPECT_LT(Feet(cc).x, 24 - 0.25f - 0.5f + 0.01f);  // never inside the wall
    EXPECT_NEAR(Feet(cc).z, 10, 0.12f);                // full speed along it
    EXPECT_NEAR(cc.velocity().z, 4, 0.1f);
}

TEST_F(CharacterControllerArena, ClimbsStepsUpToTheStepOffsetButNotHigherOnes) {
    auto& low = Player({-4, 0, 7});
    Walker a{low};
    // 1.45 s at speed 2 covers 2.9, from z = 7 to about 9.9, which ends the walk on the fourth
    // step.
    a.Walk(world, {0, 0, 2}, 1.45f);
    EXPECT_NEAR(Feet(low).y, 0.8f, 0.05f);  // on top of the fourth 0.2 step
    EXPECT_TRUE(low.isGrounded());

    auto& high = Player({4, 0, 7});
    Walker b{high};
    // Unblocked, this would reach z = 11; the step's face at 8.5 less the radius holds it at 8.
    b.Walk(world, {0, 0, 2}, 2.0f);
    EXPECT_NEAR(Feet(high).y, 0, 0.05f);
    EXPECT_LT(Feet(high).z, 8.5f - 0.5f + 0.01f);  // stopped at the 0.5 step's face
}

TEST_F(CharacterControllerArena, WalksUpTheGentleRampAndSlidesBackOnTheSteepOne) {
    auto& gentle = Player({-20, 0, 4});
    Walker a{gentle};
    a.Walk(world, {0, 0, 4}, 3.0f);
    EXPECT_GT(Feet(gentle).z, 14);
    EXPECT_NEAR(Feet(gentle).y, 2, 0.05f);  // reached the top platform

    auto& steep = Player({-12, 0, 7});
    Walker b{steep};
    b.Walk(world, {0, 0, 4}, 2.0f);
    EXPECT_LT(Feet(steep).y, 0.35f);                 // never gets far up
    steep.transform().SetPosition({-12, 2.5f, 10});  // set it on the slope's face
    // No walking velocity is given, so the travel from z = 10 to below 9 can come only from
    // sliding down the slope.
    b.Walk(world, {0, 0, 0}, 2.0f);
    EXPECT_LT(Feet(steep).y, 0.1f);  // slid back down
    EXPECT_LT(Feet(steep).z, 9);
}

TEST_F(CharacterControllerArena, JumpingUnderTheLowCeilingReportsAHitAbove) {
    auto& cc = Player({12, 0, 10});
    auto& log = cc.gameObject().AddComponent<HitLog>();
    Walker w{cc};
    w.Walk(world, {0, 0, 0}, 0.2f);
    bool above = false;
    // Upward speed is given for this one frame only; the frames in the loop add none.
    w.Frame(world, {0, 0, 0}, 0.02f, 6);
    // Stops at the first contact above, because the flags describe the latest move and would be
    // replaced once the capsule falls again. The limit is 30 frames of 0.02 s, or 0.6 s.
    for (int i = 0; i < 30 && !above; ++i) {
        w.Frame(world, {0, 0, 0}, 0.02f);
        above = cc.collisionFlags() & CollisionAbove;
    }
    EXPECT_TRUE(above);
    EXPECT_TRUE(log.Touched("LowCeiling"));
    // The capsule is 2 high and the ceiling's underside is at 2.2, so the feet can rise by 0.2 at
    // most.
    EXPECT_LE(Feet(cc).y + 2, 2.2f + 0.01f);
}

TEST_F(CharacterControllerArena, ReportsLooseBoxesWithTheirBodySoTheGameCanPushThem) {
    auto& cc = Player({0, 0, -5});
    auto& log = cc.gameObject().AddComponent<HitLog>();
    Walker w{cc};
    w.Walk(world, {0, 0, -3}, 1.0f);
    // Points into log.hits and ends on the last matching contact. The controller must not move
    // while it is in use, since another hit could reallocate the vector.
    const ControllerColliderHit* crate = nullptr;
    for (auto& h : log.hits)
        if (h.gameObject->name() == "Crate1") crate = &h;
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(crate->rigidbody, nullptr);
    EXPECT_EQ(crate->controller, &cc);
    EXPECT_NEAR(crate->moveDirection.z, -1, 0.01f);
    // The normal points from the crate back towards the player, opposite to the direction of
    // movement.
    EXPECT_NEAR(crate->normal.z, 1, 0.05f);
    float before = crate->gameObject->transform().position().z;
    EXPECT_NEAR(before, -8, 0.02f);  // walking into it did not push it
    crate->rigidbody->AddForce({0, 0, -4}, ForceMode::Impulse);
    Run(0.5f);
    EXPECT_LT(crate->gameObject->transform().position().z, before - 0.5f);
}

TEST_F(CharacterControllerArena, ASwitchedOffControllerNeitherMovesNorBlocksAndSaysSoOnce) {
    auto& cc = Player({0, 0, 20});
    world.Step(0.02f);
    cc.SetEnabled(false);  // as when the player boards a vehicle
    for (int i = 0; i < 5; ++i) cc.Move({1, 0, 0});
    // Compared exactly, without tolerance: five moves of 1 must leave the position untouched.
    EXPECT_EQ(cc.transform().position(), Vector3(0, 0, 20));
    EXPECT_EQ(world.log().Count("Move on an inactive controller"), 1u);
    // The ray covers z 10 to 25, past the capsule's place at 20, so a miss shows that the disabled
    // controller is out of queries too.
    EXPECT_FALSE(physics->Raycast({0, 1, 10}, {0, 0, 1}, 15));
    cc.SetEnabled(true);
    cc.transform().SetPosition({3, 0, 20});  // teleported back out
    world.Step(0.02f);
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast({3, 1, 10}, {0, 0, 1}, hit, 15));
    EXPECT_EQ(hit.collider, &cc);
}

TEST_F(CharacterControllerArena, WalksThroughAColliderItIgnores) {
    auto& cc = Player({-20, 0, -6});
    physics->IgnoreCollision(cc, *world.Find("IgnoredWall")->GetComponent<Collider>());
    Walker w{cc};
    w.Walk(world, {0, 0, -3}, 1.0f);
    // About 3 of travel brings the feet to z = -9. The capsule's front is then at -8.5, clear of
    // the wall's face at -8.25, so collision can be restored without an overlap.
    EXPECT_LT(Feet(cc).z, -8.5f);
    physics->IgnoreCollision(cc, *world.Find("IgnoredWall")->GetComponent<Collider>(), false);
    w.Walk(world, {0, 0, 3}, 1.0f);
    EXPECT_LT(Feet(cc).z, -8.25f - 0.5f + 0.01f);  // blocked again on the way back
}

TEST_F(CharacterControllerArena, NeverFallsThroughTheFloorAtAnyFrameRate) {
    // The lowest rate matters most for tunnelling: at 10 fps each move spans 0.1 s of the fall
    // from a height of 6.
    for (int fps : {10, 24, 30, 60, 144, 240}) {
        auto& cc = Player({-8, 6, 20});
        Walker w{cc};
        float dt = 1.0f / fps;
        w.Walk(world, {2, 0, 0}, 3.0f, dt);
        EXPECT_TRUE(cc.isGrounded()) << fps << " fps";
        EXPECT_NEAR(Feet(cc).y, 0, 0.05f) << fps << " fps";
        // The next round starts at the same spot, so this capsule is removed and a step run before
        // another is placed.
        world.Destroy(cc.gameObject());
        world.Step(dt);
    }
}

TEST_F(CharacterControllerArena, RandomWalksNeverSinkIntoTheFloorOrIntoStaticGeometry) {
    // The fixed seed repeats the same walks on each run, though another standard library may turn
    // it into different numbers.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-1, 1);
    for (float fps : {15.0f, 60.0f, 144.0f}) {
        for (int walker = 0; walker < 6; ++walker) {
            auto& cc = Player({u(rng) * 25, 0.2f, u(rng) * 25});
            Walker w{cc};
            const int second = static_cast<int>(fps);
            Vector3 dir(0);
            // Twenty simulated seconds at each rate: 300 frames at 15 fps, 2880 at 144.
            for (int i = 0; i < second * 20; ++i) {
                if (i % second == 0) dir = glm::normalize(Vector3(u(rng), 0, u(rng))) * 6.0f;
                if (i % (2 * second) == 0) {  // crouch and stand in turn
                    cc.height = cc.height > 1.5f ? 1.2f : 2.0f;
                    // Keeps the centre at half the height, so crouching and standing change the
                    // top of the capsule while its bottom stays at the feet.
                    cc.center = {0, cc.height / 2, 0};
                }
                // Jumps once every three seconds, on the sixth frame of each period: at 15 fps
                // these are frames 5, 50, 95 and so on.
                w.Frame(world, dir, 1 / fps, i % (3 * second) == 5 ? 5.0f : 0.0f);
                Vector3 p = cc.transform().position();
                ASSERT_GT(p.y, -0.05f) << fps << " fps at " << p.x << ", " << p.z;
                // The probe sphere is a tenth smaller than the capsule's radius, so resting
                // against a surface does not count as being inside it. Colliders with a rigidbody
                // are allowed, as loose bodies may move into the walker.
                for (Collider* c :
                     physics->OverlapSphere(cc.WorldCenter(), cc.radius * 0.9f, kAllLayers,
                                            QueryTriggerInteraction::Ignore))
                    ASSERT_TRUE(c == &cc || c->attachedRigidbody())
                        << "inside " << c->gameObject().name() << " at " << fps << " fps";
            }
            world.Destroy(cc.gameObject());
            world.Step(1 / fps);
        }
    }
}

TEST_F(CharacterControllerArena, ChangingHeightAndRadiusAtRunTimeNeitherTunnelsNorSticks) {
    auto& cc = Player({12, 0, 6});
    Walker w{cc};
    w.Walk(world, {0, 0, 0}, 0.1f);
    cc.height = 1.2f;
    cc.center = {0, 0.6f, 0};
    w.Walk(world, {0, 0, 3}, 1.0f);  // crouched under the ceiling
    EXPECT_NEAR(Feet(cc).z, 9, 0.15f);
    // With height 1.2 below twice the radius, the shape is in effect a sphere of radius 0.8. Its
    // centre is 0.6 above the feet, so its bottom starts 0.2 under the floor.
    cc.radius = 0.8f;  // now reaches below the floor's top: pushed out, not sunk in
    w.Walk(world, {0, 0, 0}, 0.2f);
    // Measured from the centre, because the feet position is no longer the lowest point of the
    // shape.
    EXPECT_NEAR(cc.WorldCenter().y - 0.8f, 0, 0.05f);
    cc.radius = 0.5f;
    cc.height = 2;
    cc.center = {0, 1, 0};
    // The feet were left about 0.2 above the floor by the wide shape, so the walk must also bring
    // them down to 0 while covering about 3, from z = 9 to 12.
    w.Walk(world, {0, 0, 3}, 1.0f);
    EXPECT_NEAR(Feet(cc).y, 0, 0.05f);
    EXPECT_GT(Feet(cc).z, 11.5f);
}

}  // namespace
}  // namespace vx::test
