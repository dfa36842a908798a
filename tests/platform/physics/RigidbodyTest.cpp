// Bodies under gravity, forces and explosions; collision and trigger events and their safety.
#include "PhysicsFixture.h"
#include "platform/physics/Collision.h"
#include "platform/physics/SphereCollider.h"

namespace vx::test {
namespace {

using Rigidbodies = PhysicsFixture;
using Contacts = PhysicsFixture;

TEST_F(Rigidbodies, FallOntoTheFloorAndComeToRest) {
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject& crate = Crate("Crate", {0, 3, 0});
    Run(3);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
    auto& rb = *crate.GetComponent<Rigidbody>();
    EXPECT_LT(glm::length(rb.velocity()), 0.05f);
    rb.useGravity = false;
    rb.AddForce({0, 5, 0}, ForceMode::VelocityChange);
    Run(0.2f);
    EXPECT_GT(crate.transform().position().y, 1.3f);
    crate.transform().SetPosition({4, 2, 0});  // moved by code: the body follows
    world.Step(0.02f);
    EXPECT_NEAR(crate.transform().position().x, 4, 0.01f);
    EXPECT_GT(crate.transform().position().y, 2);
}

// A body asleep is not written back while it stands, yet whatever code does to its transform
// is still answered: a new pose is taken up, a non-finite one is replaced by the body's own.
TEST_F(Rigidbodies, ABodyAsleepTakesAPoseGivenByCodeAndRefusesANonFiniteOne) {
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject& crate = Crate("Crate", {0, 0.6f, 0});
    auto& rb = *crate.GetComponent<Rigidbody>();
    Run(4);
    ASSERT_TRUE(rb.IsSleeping());
    crate.transform().SetPosition({3, 0.5f, 0});
    crate.transform().SetRotation(math::Euler(0, 30, 0));
    Run(1);
    EXPECT_NEAR(crate.transform().position().x, 3, 0.01f);
    EXPECT_NEAR(crate.transform().eulerAngles().y, 30, 0.5f);
    ASSERT_TRUE(physics->Raycast({3, 5, 0}, {0, -1, 0}));
    Run(3);
    ASSERT_TRUE(rb.IsSleeping());
    const Vector3 rest = crate.transform().position();
    crate.transform().SetPosition(Vector3(std::numeric_limits<float>::quiet_NaN()));
    world.Step(0.02f);
    EXPECT_EQ(crate.transform().position(), rest);
}

// Drag slows a body by a factor of 1 / (1 + drag * dt) a step, and a drag changed at run time
// takes hold at the next step.
TEST_F(Rigidbodies, DragSlowsABodyAndAChangeOfDragTakesHoldAtOnce) {
    GameObject& crate = Crate("Crate", {0, 10, 0});
    auto& rb = *crate.GetComponent<Rigidbody>();
    rb.useGravity = false;
    rb.SetVelocity({10, 0, 0});
    Run(0.2f);
    EXPECT_NEAR(rb.velocity().x, 10, 1e-3f);  // no drag: no loss
    rb.drag = 5;
    world.Step(0.02f);
    EXPECT_NEAR(rb.velocity().x, 10 / (1 + 5 * 0.02f), 0.05f);
    rb.drag = 0;
    const float before = rb.velocity().x;
    Run(0.2f);
    EXPECT_NEAR(rb.velocity().x, before, 1e-3f);
}

TEST_F(Rigidbodies, RelativeForcesFollowTheFacingAndAKinematicBodyStopsWhereItIs) {
    GameObject& crate = Crate("Crate", {0, 10, 0});
    crate.transform().SetRotation(math::Euler(0, 90, 0));  // forward is now +x
    auto& rb = *crate.GetComponent<Rigidbody>();
    rb.useGravity = false;
    rb.AddRelativeForce({0, 0, 5}, ForceMode::VelocityChange);
    world.Step(0.02f);
    EXPECT_NEAR(rb.velocity().x, 5, 0.01f);
    EXPECT_NEAR(rb.velocity().z, 0, 0.01f);
    rb.useGravity = true;
    Run(0.5f);
    rb.isKinematic = true;  // as a ragdoll freezes
    world.Step(0.02f);
    Vector3 frozen = crate.transform().position();
    Run(0.5f);
    EXPECT_EQ(crate.transform().position(), frozen);
}

TEST_F(Rigidbodies, AColliderTurnsStaticWhenItsBodyIsRemoved) {
    GameObject& crate = Crate("Crate", {0, 3, 0});
    Run(0.2f);
    EXPECT_LT(crate.transform().position().y, 3);
    world.Destroy(*crate.GetComponent<Rigidbody>());
    world.Step(0.02f);
    crate.transform().SetPosition({0, 5, 0});
    Run(1);
    EXPECT_FLOAT_EQ(crate.transform().position().y, 5);  // no body: nothing moves it
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 5.5f, 0.02f);
    EXPECT_EQ(hit.rigidbody(), nullptr);
}

TEST_F(Rigidbodies, ABodyOnAParentFallsWithItsChildsCollider) {
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject& shell = world.CreateGameObject("Shell");
    shell.transform().SetPosition({0, 3, 0});
    shell.AddComponent<Rigidbody>();
    GameObject& model = world.CreateGameObject("Model", &shell.transform());
    model.transform().SetLocalPosition({0, 0.25f, 0});
    model.AddComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    Run(2);
    EXPECT_NEAR(shell.transform().position().y, 0, 0.03f);  // the child's box rests on the floor
    EXPECT_NEAR(model.transform().position().y, 0.25f, 0.03f);
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody(), shell.GetComponent<Rigidbody>());
}

TEST_F(Rigidbodies, CollidersOfOneBodyDoNotPushEachOther) {
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject& table = Crate("Table", {0, 1, 0});
    table.AddComponent<BoxCollider>().size = {2, 0.2f, 2};  // overlaps the first box
    GameObject& leg = world.CreateGameObject("Leg", &table.transform());
    leg.transform().SetLocalPosition({0.8f, -0.3f, 0.8f});
    leg.AddComponent<BoxCollider>().size = {0.2f, 0.6f, 0.2f};
    Run(2);
    EXPECT_NEAR(table.transform().position().y, 0.5f, 0.05f);
    EXPECT_LT(glm::length(table.GetComponent<Rigidbody>()->velocity()), 0.05f);
}

TEST_F(Rigidbodies, AFastSmallBodyDoesNotPassThroughAThinWall) {
    Box("Wall", {0, 0, 5}, {4, 4, 0.1f});
    GameObject& pellet = world.CreateGameObject("Pellet");
    pellet.AddComponent<SphereCollider>().radius = 0.05f;
    auto& rb = pellet.AddComponent<Rigidbody>();
    rb.useGravity = false;
    rb.SetVelocity({0, 0, 100});  // 2 units per step, far more than the wall is thick
    Run(0.2f);
    EXPECT_LT(pellet.transform().position().z, 5);
}

TEST_F(Rigidbodies, RideAMovingPlatformAndSleepUntilWoken) {
    LoadArena();
    GameObject& rider = Crate("Rider", Get("Platform").position() + Vector3(0, 0.66f, 0));
    Run(3);  // half a cycle: the platform eases from z -22 to -16
    EXPECT_NEAR(Get("Platform").position().z, -16, 0.05f);
    EXPECT_NEAR(rider.transform().position().z, -16, 0.3f);
    EXPECT_NEAR(rider.transform().position().y, 1.15f, 0.05f);

    GameObject& sleeper = Crate("Sleeper", {0, 5, 24});
    auto& rb = *sleeper.GetComponent<Rigidbody>();
    rb.Sleep();
    Run(0.5f);
    EXPECT_TRUE(rb.IsSleeping());
    EXPECT_NEAR(sleeper.transform().position().y, 5, 1e-4f);  // hangs in the air asleep
    rb.WakeUp();
    Run(0.5f);
    EXPECT_FALSE(rb.IsSleeping());
    EXPECT_LT(sleeper.transform().position().y, 4.5f);
}

TEST_F(Rigidbodies, AKinematicShelfMovedAfterRestingCatchesWhatFalls) {
    GameObject& shelf = Box("Shelf", {5, 1, 0}, {2, 0.2f, 2});
    shelf.AddComponent<Rigidbody>().isKinematic = true;
    Run(1);  // long enough that the step has stopped hearing of it as new
    GameObject& crate = Crate("Crate", {0, 3, 0});
    shelf.transform().SetPosition({0, 1, 0});
    Run(1.5f);
    EXPECT_NEAR(crate.transform().position().y, 1.6f, 0.05f);
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject(), &crate);
}

// The step hands static pieces their stored boxes: one moved at run time must be met where it
// now is, by rays, by what falls onto it and by what slept on it once woken.
TEST_F(Rigidbodies, AStaticPieceMovedAtRunTimeIsMetWhereItNowIs) {
    GameObject& floor = Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject& ledge = Box("Ledge", {6, -0.5f, 0}, {2, 1, 2});
    GameObject& crate = Crate("Crate", {0, 2, 0});
    auto& rb = *crate.GetComponent<Rigidbody>();
    Run(4);
    ASSERT_TRUE(rb.IsSleeping());
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);

    floor.transform().SetPosition({0, -2.5f, 0});
    ledge.transform().SetPosition({6, 3, 0});
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast({6, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject(), &ledge);
    EXPECT_NEAR(hit.point.y, 3.5f, 1e-3f);
    GameObject& dropped = Crate("Dropped", {6, 6, 0});
    rb.WakeUp();
    Run(3);
    EXPECT_NEAR(crate.transform().position().y, -1.5f, 0.05f);
    EXPECT_NEAR(dropped.transform().position().y, 4, 0.05f);
}

TEST_F(Rigidbodies, ExplosionPushesNearBoxesHarderThanFarOnes) {
    LoadArena();
    auto* nearBox = world.Find("Crates/Crate2")->GetComponent<Rigidbody>();  // 3 units away
    auto* farBox = world.Find("Crates/Crate3")->GetComponent<Rigidbody>();   // 8 units away
    auto* outside = world.Find("Crates/Crate4")->GetComponent<Rigidbody>();  // 14 units away
    Run(0.5f);
    Vector3 centre = world.Find("Crates/Crate1")->transform().position();
    for (Collider* c : physics->OverlapSphere(centre, 10))
        if (Rigidbody* rb = c->attachedRigidbody())
            rb->AddExplosionForce(10, centre, 10, 3, ForceMode::Impulse);
    world.Step(0.02f);
    float nearSpeed = glm::length(nearBox->velocity()), farSpeed = glm::length(farBox->velocity());
    EXPECT_GT(nearSpeed, 1.5f * farSpeed);
    EXPECT_GT(farSpeed, 0.1f);
    EXPECT_GT(nearBox->velocity().x, 0);  // away from the centre
    EXPECT_GT(nearBox->velocity().y, 0);  // and lifted by the upward modifier
    EXPECT_LT(glm::length(outside->velocity()), 1e-3f);
}

TEST_F(Rigidbodies, PassThroughIgnoredCollidersAndIgnoredLayers) {
    GameObject& floor = Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject& a = Crate("A", {-3, 2, 0});
    GameObject& b = Crate("B", {3, 2, 0});
    b.SetLayer(8);
    physics->IgnoreCollision(*a.GetComponent<Collider>(), *floor.GetComponent<Collider>());
    physics->IgnoreLayerCollision(8, 0);
    EXPECT_TRUE(physics->GetIgnoreLayerCollision(0, 8));
    Run(1);
    EXPECT_LT(a.transform().position().y, -1);
    EXPECT_LT(b.transform().position().y, -1);
    // Ignores naming destroyed colliders are forgotten; live ones stay.
    for (int i = 0; i < 100; ++i) {
        GameObject& grenade = Crate("Grenade", {0, 5, 0});
        physics->IgnoreCollision(*grenade.GetComponent<Collider>(),
                                 *floor.GetComponent<Collider>());
        world.Destroy(grenade);
        world.Step(0.02f);
    }
    EXPECT_TRUE(
        physics->GetIgnoreCollision(*a.GetComponent<Collider>(), *floor.GetComponent<Collider>()));
    EXPECT_LT(physics->ignoredPairCount(), 70u);
}

// Counts events and can destroy what it meets, to show delivery survives that.
struct Listener : Component {
    int enter = 0, stay = 0, exit = 0, hit = 0, unhit = 0;
    bool destroyOther = false;
    int* tally = nullptr;  // outlives the listener when its object is destroyed
    Collision last;
    void OnTriggerEnter(Collider& other) override {
        ++enter;
        if (tally) ++*tally;
        if (destroyOther) GetWorld().Destroy(other.gameObject());
    }
    void OnTriggerStay(Collider&) override { ++stay; }
    void OnTriggerExit(Collider&) override { ++exit; }
    void OnCollisionEnter(const Collision& c) override {
        ++hit;
        last = c;
        if (destroyOther) GetWorld().Destroy(*c.gameObject);
    }
    void OnCollisionExit(const Collision&) override { ++unhit; }
};

TEST_F(Contacts, TriggersFireEnterAndExitOnceEachForAControllerPassingThrough) {
    LoadArena();
    auto& zone = world.Find("TriggerZone")->AddComponent<Listener>();
    auto& cc = Player({20, 0, -12});
    auto& own = cc.gameObject().AddComponent<Listener>();
    Walker w{cc};
    w.Walk(world, {0, 0, 2}, 4);  // from z -12 through the zone at -8 to -4
    EXPECT_EQ(zone.enter, 1);
    EXPECT_EQ(zone.exit, 1);
    EXPECT_GT(zone.stay, 10);
    EXPECT_EQ(own.enter, 1);
    EXPECT_EQ(own.exit, 1);
}

TEST_F(Contacts, AHitBoxCarriedByACharacterEntersAndLeavesATrigger) {
    LoadArena();
    auto& cc = Player({20, 0, -12});
    GameObject& torso = Box("Torso", {20, 1.5f, -12}, Vector3(0.4f));
    torso.transform().SetParent(&cc.transform());
    auto& heard = torso.AddComponent<Listener>();
    Walker w{cc};
    w.Walk(world, {0, 0, 2}, 4);  // through the zone at z -8, the box at its height
    EXPECT_EQ(heard.enter, 1);
    EXPECT_EQ(heard.exit, 1);
    EXPECT_GT(heard.stay, 10);
}

TEST_F(Contacts, ALateListenerHearsEnterAndADisabledColliderEndsItsPairsSilently) {
    GameObject& zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    GameObject& crate = Crate("Crate", {0, 0, 0});
    physics->SetGravity({0, 0, 0});
    Run(0.1f);  // nobody listens yet
    auto& heard = zone.AddComponent<Listener>();
    Run(0.1f);
    EXPECT_EQ(heard.enter, 1);  // the crate was already inside
    EXPECT_GT(heard.stay, 0);
    crate.GetComponent<Collider>()->SetEnabled(false);
    Run(0.1f);
    EXPECT_EQ(heard.exit, 0);
    crate.GetComponent<Collider>()->SetEnabled(true);
    Run(0.1f);
    EXPECT_EQ(heard.enter, 2);
    crate.transform().SetPosition({0, 10, 0});
    Run(0.1f);
    EXPECT_EQ(heard.exit, 1);
}

TEST_F(Contacts, CollisionEnterNamesTheOtherWithNormalsTowardTheReceiverThenExits) {
    GameObject& floor = Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    auto& heard = floor.AddComponent<Listener>();
    GameObject& crate = Crate("Crate", {0, 2, 0});
    auto& crateHeard = crate.AddComponent<Listener>();
    Run(1.5f);
    ASSERT_EQ(heard.hit, 1);
    EXPECT_EQ(heard.last.gameObject, &crate);
    EXPECT_EQ(heard.last.rigidbody, crate.GetComponent<Rigidbody>());
    ASSERT_FALSE(heard.last.contacts.empty());
    EXPECT_NEAR(heard.last.contacts[0].normal.y, -1, 0.05f);  // from the crate down to the floor
    EXPECT_NEAR(heard.last.contacts[0].point.y, 0, 0.05f);
    ASSERT_EQ(crateHeard.hit, 1);
    EXPECT_NEAR(crateHeard.last.contacts[0].normal.y, 1, 0.05f);
    EXPECT_GT(crateHeard.last.relativeVelocity.y, 1);  // the floor rushes up at the crate
    crate.GetComponent<Rigidbody>()->SetVelocity({0, 6, 0});
    Run(0.3f);
    EXPECT_EQ(heard.unhit, 1);
    EXPECT_EQ(crateHeard.unhit, 1);
}

TEST_F(Contacts, ACallbackThatDestroysTheOtherObjectIsSafeAndEndsThePairSilently) {
    GameObject& zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto& heard = zone.AddComponent<Listener>();
    heard.destroyOther = true;
    GameObject& a = Crate("A", {0, 0, 0});
    Crate("B", {0, 1, 0});
    int aHeard = 0;
    a.AddComponent<Listener>().tally = &aHeard;
    physics->SetGravity({0, 0, 0});
    Run(0.2f);
    EXPECT_EQ(heard.enter, 2);
    EXPECT_EQ(aHeard, 0);  // once destroyed, an object hears no more contacts
    EXPECT_EQ(world.Find("A"), nullptr);
    EXPECT_EQ(world.Find("B"), nullptr);
    EXPECT_EQ(heard.exit, 0);
    Run(0.2f);
    EXPECT_EQ(heard.enter, 2);
    EXPECT_EQ(heard.exit, 0);
}

}  // namespace
}  // namespace vx::test
