// A character's hit boxes: rays, bodies and triggers meet each box as they would a box alone,
// while the boxes move, come and go.
#include "PhysicsFixture.h"
#include "platform/physics/SphereCollider.h"

namespace vx::test {
namespace {

class HitBoxGroup : public PhysicsFixture {
protected:
    // A thin character at x = 0 with a torso box and a head sphere, both wider than its capsule.
    void SetUp() override {
        cc = &Player({0, 0, 0}, 2, 0.05f);
        torso = &Child("Torso", {0, 1.2f, 0});
        head = &Child("Head", {0, 1.8f, 0});
        head->AddComponent<SphereCollider>().radius = 0.2f;
        torso->AddComponent<BoxCollider>().size = Vector3(0.5f, 0.6f, 0.3f);
        world.Step(0.02f);
    }
    GameObject& Child(const char* name, Vector3 at) {
        GameObject& go = world.CreateGameObject(name);
        go.transform().SetParent(&cc->transform());
        go.transform().SetLocalPosition(at);
        return go;
    }
    // The ray along +x at height y, crossing the character's line at z.
    bool Ray(float y, float z, RaycastHit& hit, uint32_t mask = ~0u) {
        return physics->Raycast({-5, y, z}, {1, 0, 0}, hit, 20, mask);
    }
    // What the ray at height y meets first; the capsule when it passes the boxes.
    Collider* Met(float y, float z, uint32_t mask = ~0u,
                  QueryTriggerInteraction t = QueryTriggerInteraction::UseGlobal) {
        RaycastHit hit;
        return physics->Raycast({-5, y, z}, {1, 0, 0}, hit, 20, mask, t) ? hit.collider : nullptr;
    }
    Collider* Of(GameObject* go) { return go->GetComponent<Collider>(); }
    CharacterController* cc = nullptr;
    GameObject* torso = nullptr;
    GameObject* head = nullptr;
};

TEST_F(HitBoxGroup, RaysNameTheBoxTheyHitWithItsPointAndNormalWhileTheCharacterMoves) {
    for (float z : {0.0f, 3.0f, -2.0f}) {
        cc->transform().SetPosition({0, 0, z});
        cc->transform().SetRotation(math::Euler(0, z * 30, 0));
        world.Step(0.02f);
        RaycastHit hit;
        ASSERT_TRUE(Ray(1.2f, z, hit)) << z;
        EXPECT_EQ(hit.collider, torso->GetComponent<Collider>()) << z;
        ASSERT_TRUE(Ray(1.8f, z, hit)) << z;
        EXPECT_EQ(hit.collider, head->GetComponent<Collider>()) << z;
        EXPECT_NEAR(hit.point.x, -0.2f, 1e-4f);
        EXPECT_NEAR(hit.normal.x, -1, 1e-4f);
        EXPECT_NEAR(hit.distance, 4.8f, 1e-4f);
        // Between the boxes: the ray passes.
        EXPECT_EQ(Met(1.55f, z), cc) << z;
        auto all = physics->RaycastAll({0.1f, 0.5f, z}, {0, 1, 0}, 20);
        ASSERT_EQ(all.size(), 2u) << z;  // the torso, then the head
        EXPECT_EQ(all[0].collider, torso->GetComponent<Collider>());
        EXPECT_EQ(all[1].collider, head->GetComponent<Collider>());
    }
    // A box moved within the character is met where it now stands.
    torso->transform().SetLocalPosition({0, 0.5f, 0});
    world.Step(0.02f);
    EXPECT_EQ(Met(1.3f, -2), cc);
    EXPECT_EQ(Met(0.5f, -2), Of(torso));
}

TEST_F(HitBoxGroup, LayerMasksTriggersAndOverlapsTreatEachBoxAlone) {
    head->GetComponent<Collider>()->isTrigger = true;
    torso->SetLayer(5);
    world.Step(0.02f);
    EXPECT_EQ(Met(1.2f, 0, ~(1u << 5)), cc);
    EXPECT_EQ(Met(1.2f, 0, 1u << 5), Of(torso));
    EXPECT_EQ(Met(1.8f, 0, ~0u, QueryTriggerInteraction::Ignore), cc);
    EXPECT_EQ(Met(1.8f, 0, ~0u, QueryTriggerInteraction::Collide), Of(head));
    auto found = physics->OverlapSphere({0.3f, 1.2f, 0}, 0.1f, 1u << 5);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], torso->GetComponent<Collider>());
}

TEST_F(HitBoxGroup, BoxesDisabledDestroyedOrOrphanedLeaveAndComeBack) {
    Of(torso)->SetEnabled(false);
    EXPECT_EQ(Met(1.2f, 0), cc);  // gone at once, before the next step
    EXPECT_EQ(Met(1.8f, 0), Of(head));
    Of(torso)->SetEnabled(true);
    EXPECT_EQ(Met(1.2f, 0), Of(torso));
    world.Destroy(*head);
    world.Step(0.02f);
    EXPECT_EQ(Met(1.8f, 0), cc);
    EXPECT_EQ(Met(1.2f, 0), Of(torso));
    // The character goes; its box stays in the world where it was left, and still moves.
    world.Destroy(*cc);
    world.Step(0.02f);
    EXPECT_EQ(Met(1.8f, 0), nullptr);
    EXPECT_EQ(Met(1.2f, 0), Of(torso));
    torso->transform().parent()->SetPosition({0, 0, 4});
    world.Step(0.02f);
    EXPECT_EQ(Met(1.2f, 0), nullptr);
    EXPECT_EQ(Met(1.2f, 4), Of(torso));
}

TEST_F(HitBoxGroup, AGrenadeIsStoppedByABoxUnlessItIgnoresIt) {
    for (bool ignored : {false, true}) {
        GameObject& grenade = world.CreateGameObject("Grenade");
        grenade.transform().SetPosition({-3, 1.2f, 0});
        grenade.AddComponent<SphereCollider>().radius = 0.05f;
        auto& body = grenade.AddComponent<Rigidbody>();
        body.useGravity = false;
        body.SetVelocity({10, 0, 0});
        if (ignored)
            for (auto* c : cc->gameObject().GetComponentsInChildren<Collider>())
                physics->IgnoreCollision(*grenade.GetComponent<Collider>(), *c);
        for (int i = 0; i < 50; ++i) world.Step(0.02f);
        if (ignored)
            EXPECT_GT(grenade.transform().position().x, 3);
        else
            EXPECT_LT(grenade.transform().position().x, -0.2f);
        world.Destroy(grenade);
        world.Step(0.02f);
    }
}

}  // namespace
}  // namespace vx::test
