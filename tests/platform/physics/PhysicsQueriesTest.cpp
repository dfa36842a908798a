// Rays, casts and overlaps: what they report for each shape, and how they treat bad input.
#include <cmath>
#include <functional>

#include "PhysicsFixture.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"

namespace vx::test {
namespace {

using PhysicsQueries = PhysicsFixture;

// Places a few colliders at known coordinates, fires rays, casts and overlaps at them, and
// compares the answers with values worked out by hand. Later tests let colliders rest, change them
// and query again, expecting a miss before the change and a hit after it, so that a stale copy in
// the physics world would show. The last test feeds in bad values and checks both the refusal and
// that later queries still work. Vectors are compared here axis by axis, and the label tells which
// case failed.
void ExpectNear(Vector3 a, Vector3 b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// The shapes stand 5 units apart along x, so a ray aimed at one passes the others. No step runs
// between adding them and the first ray, so the query itself has to take up new colliders.
TEST_F(PhysicsQueries, RayReportsColliderPointAndNormalForEachShape) {
    GameObject& sphere = world.CreateGameObject("Sphere");
    sphere.transform().SetPosition({0, 0, 10});
    sphere.AddComponent<SphereCollider>().radius = 1;
    GameObject& capsule = world.CreateGameObject("Capsule");
    capsule.transform().SetPosition({5, 0, 10});
    capsule.AddComponent<CapsuleCollider>();  // radius 0.5, height 2, upright
    GameObject& ramp = world.CreateGameObject("Ramp");
    ramp.transform().SetPosition({10, 0, 10});
    auto& rampShape = ramp.AddComponent<MeshCollider>();
    rampShape.shape = "ramp";
    rampShape.size = {2, 2, 2};  // 45 degrees, rising toward +z
    GameObject& cyl = world.CreateGameObject("Cylinder");
    cyl.transform().SetPosition({15, 0, 10});
    auto& cylShape = cyl.AddComponent<MeshCollider>();
    cylShape.shape = "cylinder";
    cylShape.size = {2, 2, 2};
    GameObject& tri = world.CreateGameObject("Triangles");
    auto& triShape = tri.AddComponent<MeshCollider>();
    triShape.shape = "triangles";
    // The triangle lies flat at y = 0. At z = 10 it spans x from 19.5 to 20.5, so the ray at x =
    // 20 lands well inside. The cross product of its edges in this order points to -y, while the
    // case expects +y, the side the ray comes from.
    triShape.vertices = {{19, 0, 9}, {21, 0, 9}, {20, 0, 11}};
    triShape.triangles = {0, 1, 2};
    Box("Box", {-5, 0, 10}, {2, 2, 2});
    Crate("Crate", {-10, 0, 10});

    struct Case {
        const char* name;
        Vector3 origin, direction, point, normal;
    };
    // Each part of a unit normal at 45 degrees, about 0.707. The slope climbs toward +z, so its
    // normal leans back toward -z.
    const float s = std::sqrt(0.5f);
    Case cases[] = {
        {"Box", {-5, 0, 0}, {0, 0, 1}, {-5, 0, 9}, {0, 0, -1}},
        {"Sphere", {0, 5, 10}, {0, -1, 0}, {0, 1, 10}, {0, 1, 0}},
        {"Capsule", {5, 0, 0}, {0, 0, 1}, {5, 0, 9.5f}, {0, 0, -1}},
        {"Capsule", {5, 5, 10}, {0, -1, 0}, {5, 1, 10}, {0, 1, 0}},
        {"Ramp", {10, 5, 10}, {0, -1, 0}, {10, 0, 10}, {0, s, -s}},
        {"Cylinder", {15, 0, 0}, {0, 0, 1}, {15, 0, 9}, {0, 0, -1}},
        {"Triangles", {20, 3, 10}, {0, -1, 0}, {20, 0, 10}, {0, 1, 0}},
        {"Crate", {-10, 5, 10}, {0, -1, 0}, {-10, 0.5f, 10}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(physics->Raycast(c.origin, c.direction, hit, 100)) << c.name;
        EXPECT_EQ(hit.gameObject()->name(), c.name);
        ExpectNear(hit.point, c.point, 0.02f, c.name);
        ExpectNear(hit.normal, c.normal, 0.02f, c.name);
        // The directions have length 1, so the distance must equal the gap between origin and
        // point: the ray down onto the sphere goes from y = 5 to y = 1, which is 4.
        EXPECT_NEAR(hit.distance, glm::length(c.point - c.origin), 0.02f) << c.name;
        // Crate is the one object here with a Rigidbody; a hit on a plain collider must give null.
        EXPECT_EQ(hit.rigidbody() != nullptr, std::string(c.name) == "Crate") << c.name;
    }
}

// Along the ray the trigger's near face is at z = 4.5 and the wall's at 9.5, and the ranges and
// distances below follow from these two numbers.
TEST_F(PhysicsQueries, RaysHonourRangeLayerMaskAndTriggerChoice) {
    Box("Trigger", {0, 0, 5}, {2, 2, 1}, true);
    GameObject& wall = Box("Wall", {0, 0, 10}, {4, 4, 1});
    wall.SetLayer(9);
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject()->name(), "Trigger");  // triggers count unless told otherwise
    ASSERT_TRUE(physics->Raycast({0, 0, 0}, {0, 0, 1}, hit, kInfinity, kDefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject()->name(), "Wall");
    // A range of 9 ends half a unit before the wall's face at 9.5.
    EXPECT_FALSE(physics->Raycast({0, 0, 0}, {0, 0, 1}, hit, 9, kDefaultRaycastLayers,
                                  QueryTriggerInteraction::Ignore));  // out of range
    // The mask has every bit but 9, the wall's layer, and the trigger is ignored, so nothing is
    // left to hit.
    EXPECT_FALSE(physics->Raycast({0, 0, 0}, {0, 0, 1}, hit, kInfinity, ~(1u << 9),
                                  QueryTriggerInteraction::Ignore));

    auto all = physics->RaycastAll({0, 0, 0}, {0, 0, 1});
    // Fatal on a wrong count, because the lines below index into the result. They also rely on the
    // hits being ordered from near to far.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].gameObject()->name(), "Trigger");
    EXPECT_EQ(all[1].gameObject()->name(), "Wall");
    EXPECT_NEAR(all[1].distance, 9.5f, 0.02f);

    // A mesh crossed twice by the ray is one hit, at its nearest face.
    GameObject& panes = world.CreateGameObject("Panes");
    auto& mesh = panes.AddComponent<MeshCollider>();
    mesh.SetShapeName("triangles");
    // Two separate triangles at z = 6 and z = 7, between the trigger and the wall. Were each face
    // counted, the list would hold four hits instead of three.
    mesh.vertices = {{-1, -1, 6}, {1, -1, 6}, {0, 1, 6}, {-1, -1, 7}, {1, -1, 7}, {0, 1, 7}};
    mesh.triangles = {0, 1, 2, 3, 4, 5};
    physics->SyncTransforms();
    all = physics->RaycastAll({0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].gameObject(), &panes);
    EXPECT_NEAR(all[1].distance, 6, 0.02f);
    EXPECT_EQ(all[2].gameObject()->name(), "Wall");
    // Without this the linecast below would stop at the nearer pane at z = 6 and not reach the
    // wall.
    panes.GetComponent<Collider>()->SetEnabled(false);

    ASSERT_TRUE(physics->Linecast({0, 0, 0}, {0, 0, 20}, hit, kDefaultRaycastLayers,
                                  QueryTriggerInteraction::Ignore));
    EXPECT_NEAR(hit.point.z, 9.5f, 0.02f);
    // The segment ends at z = 4, short of the trigger's face at 4.5, so it misses even though
    // triggers count here.
    EXPECT_FALSE(physics->Linecast({0, 0, 0}, {0, 0, 4}, hit));
}

TEST_F(PhysicsQueries, SphereCastUpUnderTheLowCeilingHitsItAndIgnoresTheFloorItStartsIn) {
    LoadArena();
    // Taken from the ceiling's own position, so x and z follow the scene. The numbers below fit a
    // start at y = 0, where the lower half of the sphere is in the floor.
    Vector3 underCeiling = Get("LowCeiling").position() - Vector3(0, 2.4f, 0);
    RaycastHit hit;
    ASSERT_TRUE(physics->SphereCast(underCeiling, 0.5f, {0, 1, 0}, hit, 2));
    EXPECT_EQ(hit.gameObject()->name(), "LowCeiling");
    EXPECT_NEAR(hit.point.y, 2.2f, 0.03f);
    EXPECT_NEAR(hit.normal.y, -1, 0.01f);
    // The distance is how far the centre travels, not how far away the point is: from y = 0 the
    // centre rises 1.7, and the radius of 0.5 reaches the underside at 2.2.
    EXPECT_NEAR(hit.distance, 1.7f, 0.03f);
    // The same sphere under open sky finds nothing, though it starts inside the floor.
    EXPECT_FALSE(physics->SphereCast(Vector3(0, 0, 0), 0.5f, {0, 1, 0}, hit, 2));
    // A capsule cast sideways stops at the wall it meets.
    ASSERT_TRUE(physics->CapsuleCast({20, 0.6f, 10}, {20, 1.4f, 10}, 0.5f, {1, 0, 0}, hit, 10));
    EXPECT_EQ(hit.gameObject()->name(), "SlideWall");
    // The wall's face is at 24 - 0.25 = 23.75, and the capsule's side leads its axis by 0.5, so an
    // axis starting at x = 20 travels 3.25.
    EXPECT_NEAR(hit.distance, 24 - 0.25f - 0.5f - 20, 0.03f);
}

TEST_F(PhysicsQueries, OverlapSphereAndClosestPointOnBounds) {
    GameObject& nearBox = Box("Near", {2, 0, 0}, {1, 1, 1});
    Box("Far", {5, 0, 0}, {1, 1, 1});
    Box("Zone", {0, 0, 2}, {1, 1, 1}, true);
    // What counts is the nearest part of a box, not its centre: Near and Zone begin 1.5 away and
    // are within the radius of 2, while Far begins at 4.5.
    auto found = physics->OverlapSphere({0, 0, 0}, 2);
    ASSERT_EQ(found.size(), 2u);
    // Gathered in a set because the order of an overlap's results is not part of what is tested.
    auto names =
        std::set<std::string>{found[0]->gameObject().name(), found[1]->gameObject().name()};
    EXPECT_EQ(names, (std::set<std::string>{"Near", "Zone"}));
    EXPECT_EQ(
        physics->OverlapSphere({0, 0, 0}, 2, kAllLayers, QueryTriggerInteraction::Ignore).size(),
        1u);
    Collider& c = *nearBox.GetComponent<Collider>();
    // Each axis is clamped to the box by itself: x from 0 up to 1.5, y from 3 down to 0.5, and z
    // stays 0. A point already inside comes back unchanged, as the next line checks.
    ExpectNear(c.ClosestPointOnBounds({0, 3, 0}), {1.5f, 0.5f, 0}, 1e-4f, "closest");
    ExpectNear(c.ClosestPointOnBounds({2, 0, 0.2f}), {2, 0, 0.2f}, 1e-4f, "inside");
    ExpectNear(c.bounds().size(), {1, 1, 1}, 1e-4f, "bounds");
}

TEST_F(PhysicsQueries, ObjectsMovedByCodeAreFoundWhereTheyNowAre) {
    GameObject& box = Box("Box", {0, 0, 5}, {1, 1, 1});
    world.Step(0.02f);
    ASSERT_TRUE(physics->Raycast({0, 0, 0}, {0, 0, 1}));
    box.transform().SetPosition({10, 0, 5});
    world.Step(0.02f);
    // Both places are tested: a collider left behind at x = 0 would fail here, and one lost in the
    // move would fail on the next line.
    EXPECT_FALSE(physics->Raycast({0, 0, 0}, {0, 0, 1}));
    EXPECT_TRUE(physics->Raycast({10, 0, 0}, {0, 0, 1}));
    box.SetActive(false);
    world.Step(0.02f);
    EXPECT_FALSE(physics->Raycast({10, 0, 0}, {0, 0, 1}));
}

// A collider that has rested for a while is passed over quickly by the sync; every kind of
// change made to it afterwards must still reach the world before the next query. Each case
// stands at z = 5, out of reach of a ray along z at x = 1.2 until its change puts it there.
TEST_F(PhysicsQueries, ChangesToARestingColliderReachTheNextQuery) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> make, change;
        // These defaults suit the cases about shape; the trigger and layer cases override them,
        // since there the collider is wide enough from the start and only the filter keeps the ray
        // from it.
        uint32_t mask = kDefaultRaycastLayers;
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal;
    };
    const Vector3 origin{1.2f, 0, 0};
    auto box = [](GameObject& go) { go.AddComponent<BoxCollider>(); };
    auto mesh = [](GameObject& go) { go.AddComponent<MeshCollider>(); };
    auto capsuleAlongX = [](GameObject& go) {
        auto& c = go.AddComponent<CapsuleCollider>();
        // Direction 0 lays the capsule along x, so its height decides how far it reaches toward
        // the ray: a height of 3 reaches 1.5, past 1.2.
        c.direction = 0;
    };
    const std::vector<Case> cases = {
        {"box size", box,
         [](GameObject& go) {
             // A width of 3 reaches 1.5 to either side, which covers the ray at 1.2. The other
             // cases that set a width or scale of 3 use the same sum.
             go.GetComponent<BoxCollider>()->size = {3, 1, 1};
         }},
        {"centre", box,
         [](GameObject& go) {
             go.GetComponent<BoxCollider>()->center = {1.2f, 0, 0};
         }},
        {"sphere radius", [](GameObject& go) { go.AddComponent<SphereCollider>(); },
         [](GameObject& go) { go.GetComponent<SphereCollider>()->radius = 1.5f; }},
        {"capsule height", capsuleAlongX,
         [](GameObject& go) { go.GetComponent<CapsuleCollider>()->height = 3; }},
        {"capsule axis", [](GameObject& go) { go.AddComponent<CapsuleCollider>().height = 3; },
         [](GameObject& go) { go.GetComponent<CapsuleCollider>()->direction = 0; }},
        {"mesh size", mesh,
         [](GameObject& go) {
             go.GetComponent<MeshCollider>()->size = {3, 1, 1};
         }},
        {"mesh triangles",
         [](GameObject& go) {
             auto& m = go.AddComponent<MeshCollider>();
             m.SetShapeName("triangles");
             m.vertices = {{-1, -1, 0}, {0, 1, 0}, {0, -1, 0}};
             m.triangles = {0, 1, 2};
         },
         [](GameObject& go) {
             // One element is changed in place, so the vector keeps its length and the change
             // shows only in the values. At y = 0 the triangle's right edge goes from x = 0 to x =
             // 1.5, past the ray.
             go.GetComponent<MeshCollider>()->vertices[2] = {3, -1, 0};
         }},
        {"scale", box,
         [](GameObject& go) {
             go.transform().SetLocalScale({3, 1, 1});
         }},
        {"moved and resized at once", box,
         [](GameObject& go) {
             go.transform().SetPosition(go.transform().position() + Vector3(0.5f, 0, 0));
             // Neither change is enough alone: a width of 2 reaches 1.0, and with the shift of 0.5
             // it reaches 1.5. Taking up just one of the two would leave the ray missing.
             go.GetComponent<BoxCollider>()->size = {2, 1, 1};
         }},
        {"trigger made solid",
         [](GameObject& go) {
             auto& c = go.AddComponent<BoxCollider>();
             c.size = {3, 1, 1};
             c.isTrigger = true;
         },
         [](GameObject& go) { go.GetComponent<BoxCollider>()->isTrigger = false; },
         kDefaultRaycastLayers, QueryTriggerInteraction::Ignore},
        {"layer",
         [](GameObject& go) {
             go.AddComponent<BoxCollider>().size = {3, 1, 1};
             // The case's mask of 1u holds layer 0 alone, so the box is passed over until it moves
             // to that layer.
             go.SetLayer(5);
         },
         [](GameObject& go) { go.SetLayer(0); }, 1u},
        {"disabled and enabled again",
         [](GameObject& go) {
             auto& c = go.AddComponent<BoxCollider>();
             c.size = {3, 1, 1};
             c.SetEnabled(false);
         },
         [](GameObject& go) { go.GetComponent<BoxCollider>()->SetEnabled(true); }},
    };
    float x = 0;
    for (const Case& c : cases) {
        x += 100;  // each case far from the others
        GameObject& go = world.CreateGameObject(c.name);
        go.transform().SetPosition({x, 0, 5});
        c.make(go);
        // Five steps without a change let the collider come to rest, the state this test is about.
        Run(0.1f);
        const Vector3 from = origin + Vector3(x, 0, 0);
        // The miss comes first so that the later hit can be put down to the change. EXPECT rather
        // than ASSERT lets the remaining cases run after a failure.
        EXPECT_FALSE(physics->Raycast(from, {0, 0, 1}, 10, c.mask, c.triggers)) << c.name;
        c.change(go);
        world.Step(0.001f);  // a frame without a physics step: the query syncs
        RaycastHit hit;
        EXPECT_TRUE(physics->Raycast(from, {0, 0, 1}, hit, 10, c.mask, c.triggers)) << c.name;
        EXPECT_EQ(hit.gameObject(), &go) << c.name;
    }
}

// The sync looks in full only at colliders whose transform chain reported a change: a change
// made anywhere above a collider, or to one of several colliders on one object, must still be
// met by the next query and the next step. Each case stands away from the ray along z at
// x = 1.2 and returns the object its change puts there.
TEST_F(PhysicsQueries, ChangesAboveAColliderOrBesideItOnItsObjectReachTheNextQuery) {
    struct Case {
        const char* name;
        // The returned object is the one holding the collider, which may be two levels below the
        // root; the hit is compared with it, not with the root.
        std::function<GameObject&(GameObject&)> make;  // under the case's root; what is hit
        std::function<void(GameObject&, GameObject&)> change;  // root, the collider's object
    };
    auto child = [this](GameObject& parent, const char* name) -> GameObject& {
        GameObject& go = world.CreateGameObject(name);
        // With false the child keeps its local pose and so lands on its parent; keeping its world
        // pose would leave it at the world's origin, far from the ray.
        go.transform().SetParent(&parent.transform(), false);
        return go;
    };
    auto boxUnder = [&](GameObject& root) -> GameObject& {
        GameObject& go = child(child(root, "Middle"), "Box");
        go.AddComponent<BoxCollider>();
        return go;
    };
    // Two boxes on one object, the first made far too small to be met.
    auto pair = [](GameObject& root) -> GameObject& {
        // Half of 0.01 is 0.005, so even after a shift of 1.2 it is the second box that the ray
        // and the crate meet in practice.
        root.AddComponent<BoxCollider>().size = Vector3(0.01f);
        root.AddComponent<BoxCollider>();
        return root;
    };
    auto colliders = [](GameObject& go) { return go.GetComponents<BoxCollider>(); };
    const std::vector<Case> cases = {
        {"grandparent moved", boxUnder,
         [](GameObject& root, GameObject&) {
             root.transform().SetPosition(root.transform().position() + Vector3(1.2f, 0, 0));
         }},
        {"parent turned", boxUnder,
         [](GameObject&, GameObject& box) {
             box.transform().SetLocalPosition({0, 0, 1.2f});
             // The box sits 1.2 ahead of its parent along z; a quarter turn about y swings that
             // offset onto +x and so into the ray.
             box.transform().parent()->SetLocalRotation(math::Euler(0, 90, 0));
         }},
        {"grandparent scaled", boxUnder,
         [](GameObject& root, GameObject&) { root.transform().SetLocalScale({3, 1, 1}); }},
        {"moved to another parent", boxUnder,
         [this](GameObject& root, GameObject& box) {
             GameObject& other = world.CreateGameObject("Other");
             other.transform().SetPosition(root.transform().position() + Vector3(1.2f, 0, 0));
             // The box's zero local pose now counts from Other, which already stands at the ray,
             // so the change of parent alone moves the box.
             box.transform().SetParent(&other.transform(), false);
         }},
        {"first of two disabled, then moved", pair,
         [&](GameObject& root, GameObject&) {
             // With the first collider off, moving the object must still carry the second. A sync
             // that followed an object through its first collider alone would miss this.
             colliders(root)[0]->SetEnabled(false);
             Run(0.1f);
             root.transform().SetPosition(root.transform().position() + Vector3(1.2f, 0, 0));
         }},
        {"second of two disabled and enabled, then moved", pair,
         [&](GameObject& root, GameObject&) {
             colliders(root)[1]->SetEnabled(false);
             // The steps between switching off and on let the collider really leave the world; the
             // steps after let it rest again, so the move is the change under test.
             Run(0.1f);
             colliders(root)[1]->SetEnabled(true);
             Run(0.1f);
             root.transform().SetPosition(root.transform().position() + Vector3(1.2f, 0, 0));
         }},
    };
    const Vector3 origin{1.2f, 0, 0};
    float x = 0;
    for (const Case& c : cases) {
        x += 100;  // each case far from the others
        GameObject& root = world.CreateGameObject(c.name);
        root.transform().SetPosition({x, 0, 5});
        GameObject& hitObject = c.make(root);
        Run(0.1f);
        const Vector3 from = origin + Vector3(x, 0, 0);
        EXPECT_FALSE(physics->Raycast(from, {0, 0, 1}, 10)) << c.name;
        c.change(root, hitObject);
        world.Step(0.001f);  // a frame without a physics step: the query syncs
        RaycastHit hit;
        EXPECT_TRUE(physics->Raycast(from, {0, 0, 1}, hit, 10)) << c.name;
        EXPECT_EQ(hit.gameObject(), &hitObject) << c.name;
        // The step meets it there too: a crate dropped onto it comes to rest on it.
        GameObject& crate = Crate("Crate", from + Vector3(0, 2, 5));
        Run(1.0f);
        EXPECT_NEAR(crate.transform().position().y, 1.0f, 0.05f) << c.name;
        world.Destroy(crate);
    }
}

TEST_F(PhysicsQueries, BadInputIsRefusedWithALogLineAndTheWorldStaysUsable) {
    const float nan = std::nanf("");
    Box("Wall", {0, 0, 5}, {1, 1, 1});
    // A height of 0 makes this shape unusable, and its size is mended later in the test to show
    // that a refused collider is not lost for good.
    GameObject& flat = Box("Flat", {0, 0, 8}, {1, 0, 1});
    GameObject& lost = Box("Lost", {0, 0, 12}, {1, 1, 1});
    // Set after the box is made, so the bad position arrives as an ordinary move and the next step
    // has to deal with it.
    lost.transform().SetPosition({nan, 0, 0});
    world.Step(0.02f);
    EXPECT_TRUE(world.log().Contains("BoxCollider on 'Flat': size (1, 0, 1) must be positive"));
    EXPECT_TRUE(world.log().Contains("'Lost' has a non-finite position"));
    RaycastHit hit;
    EXPECT_FALSE(physics->Raycast({0, 0, 0}, {0, 0, 0}, hit));
    EXPECT_TRUE(world.log().Contains("Physics.Raycast: zero direction"));
    EXPECT_FALSE(physics->Raycast({nan, 0, 0}, {0, 0, 1}, hit));
    // Equal ends give a line no direction, the same trouble as the zero direction above reached by
    // another call.
    EXPECT_FALSE(physics->Linecast({0, 0, 0}, {0, 0, 0}, hit));
    EXPECT_FALSE(physics->SphereCast({0, 0, 0}, -1, {0, 0, 1}, hit));
    // Every comparison with NaN is false, so a plain test for a negative radius would let this one
    // through.
    EXPECT_TRUE(physics->OverlapSphere({0, 0, 0}, nan).empty());
    nlohmann::json bad = {
        {"name", "Bad"},
        {"objects",
         {{{"name", "Blob"}, {"components", {{{"type", "MeshCollider"}, {"shape", "blob"}}}}}}}};
    // An unknown shape makes the whole load return false, and the log must name the shape so the
    // scene's author can find it.
    EXPECT_FALSE(world.sceneManager().LoadSceneFromJson("Bad", bad, "Bad.json"));
    EXPECT_TRUE(world.log().Contains("unknown shape \"blob\""));
    // A fixed shape joins the world.
    flat.GetComponent<BoxCollider>()->size = {1, 1, 1};
    world.Step(0.02f);
    ASSERT_TRUE(physics->Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject()->name(), "Wall");
    // Starts at z = 7, behind the wall's back face at 5.5, so the first thing ahead is Flat, whose
    // front is at 7.5 now that its height is 1.
    EXPECT_TRUE(physics->Raycast({0, 0, 7}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject()->name(), "Flat");
}

}  // namespace
}  // namespace vx::test
