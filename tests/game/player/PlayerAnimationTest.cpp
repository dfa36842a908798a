// Character animation: the owner's clip choice from stance, movement and weapon, and a copy in
// another World playing what its owner streams: the clips, the arms' weapon pose, the head-look.
#include <cmath>

#include "PlayerFixture.h"
#include "game/player/CharacterAnimation.h"
#include "game/common/Presentation.h"
#include "game/player/CharacterModel.h"
#include "game/player/HeadLookController.h"
#include "game/player/PlayerNetworkController.h"
#include "platform/media/Animation.h"
#include "platform/media/MediaSystem.h"
#include "platform/physics/SphereCollider.h"
#include "tests/platform/net/RoomFixture.h"

namespace vx::game::test {
namespace {

using nlohmann::json;

// The least figure the model poses: a head, a right arm and a leg, flat under "Body".
json Figure() {
    // A part is just a name and a position relative to the body; the poses asserted in the tests
    // come from the clips.
    auto part = [](const char* name, json at) { return json{{"name", name}, {"position", at}}; };
    // With playAutomatically off, a clip found playing was asked for by the character's code and
    // not started by the Animation component on its own.
    return {{"name", "Body"},
            {"components",
             {{{"type", "Animation"}, {"playAutomatically", false}},
              {{"type", "CharacterModel"}},
              {{"type", "HeadLookController"}}}},
            {"children",
             {part("Head", {0, 1.5, 0}), part("ArmRight", {0.3, 1.08, 0}),
              part("LegLeft", {-0.11, 0.4, 0}), part("Hips", {0, 0.8, 0})}}};
}

json Character() {
    // The paths in the components are relative to the character's root and must match the children
    // listed below, "Body/ArmRight" for example. Rifle stands in two weapon lists on purpose, to
    // show which list wins. Pistol is inactive, which leaves Rifle as the weapon in hand.
    return {{"name", "Test"},
            {"tag", "Player"},
            {"components",
             {{{"type", "NetworkView"}},
              {{"type", "CharacterController"}, {"center", {0, 1, 0}}},
              {{"type", "FPScontroller"}, {"lookObj", "CameraMount"}},
              {{"type", "FPSinput"}},
              {{"type", "FPSMouseLook"}, {"axes", "MouseX"}},
              {{"type", "PlayerNetworkController"},
               {"lookTarget", "CameraMount"},
               {"animation", "Body"},
               {"shoulderR", "Body/ArmRight"}},
              {{"type", "CharacterAnimation"},
               {"weaponManager", "Weapons"},
               {"twoHandedWeapons", {"Rifle"}},
               {"pistols", {"Rifle", "Pistol"}},
               {"knivesNades", {"Knife"}}}}},
            {"children",
             {Figure(),
              {{"name", "CameraMount"}, {"position", {0, 1.8, 0}}},
              {{"name", "Weapons"},
               {"children", {{{"name", "Rifle"}}, {{"name", "Pistol"}, {"active", false}}}}}}}};
}

// Gives each world that joins the room the same physics, media, player components and floor, so
// that one character template can be created in any of them.
class CharacterRoom : public vx::testing::RoomOfWorlds {
protected:
    // Passed to InRoom to prepare a world. The component types are registered here because the
    // template names them by string, so they must be known before a character is made from it.
    static void SetUpPlayer(World& w) {
        InstallPhysics(w);
        InstallMedia(w);
        RegisterPhysicsComponents(w.registry());
        RegisterMediaComponents(w.registry());
        RegisterPlayerComponents(w.registry());
        GameObject& floor = w.CreateGameObject("Floor");
        // A box 1 high centred at -0.5 has its top at y 0, where the characters are created.
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().size = {80, 1, 80};
    }
    // Stored under the name the tests later hand to Instantiate.
    void SetUp() override { WriteTemplate("Characters/Test", Character()); }
};

TEST_F(CharacterRoom, TheOwnerChoosesItsClipsByStanceMovementAndWeapon) {
    World& w = InRoom("A", "Room", {}, SetUpPlayer);
    ScriptedInput in;
    w.input().AddSource(&in);
    GameObject* mine = Network::Of(w).Instantiate("Characters/Test", {0, 0, 0}, math::Identity());
    ASSERT_NE(mine, nullptr);
    auto& anim = *mine->GetComponent<CharacterAnimation>();
    Step(20);
    EXPECT_EQ(anim.animationForHands(), "GunIdle") << "a weapon in two lists takes the first";
    EXPECT_EQ(anim.activeWeapon(), "Rifle");
    struct Case {
        const char* what;
        float horizontal, vertical;
        bool run;
        const char* clip;
        const char* type;
    } cases[] = {
        {"still", 0, 0, false, "Idle", "Walking"},
        {"forward", 0, 1, false, "WalkFront", "Walking"},
        {"left and back", -1, -1, false, "WalkBack", "Walking"},
        {"right", 1, 0, false, "WalkRight", "Walking"},
        {"running", 0, 1, true, "RunFront", "Running"},
        {"still after slowing down", 0, 0, false, "Idle", "Walking"},
    };
    // The cases run in order on the same character, so the last one checks that it comes back from
    // running to Idle.
    for (const Case& c : cases) {
        in.SetAxis("Horizontal", c.horizontal);
        in.SetAxis("Vertical", c.vertical);
        if (c.run) in.Press(KeyCode::LeftShift);
        Step(30);
        // No step follows before the checks, so they still see the state reached with the keys
        // down.
        in.ReleaseAll();
        EXPECT_EQ(anim.animationSyncHelper(), c.clip) << c.what;
        EXPECT_EQ(anim.animationType(), c.type) << c.what;
    }
    // Held for two steps so that the press is seen, then released; the crouch stays on without the
    // key.
    in.Press(KeyCode::C);
    Step(2);
    in.ReleaseAll();
    Step(10);
    EXPECT_EQ(anim.animationSyncHelper(), "CrouchIdle");
    EXPECT_EQ(anim.animationType(), "Crouch");
    in.Press(KeyCode::LeftControl);  // prone: the body clip stays, the hands drop theirs
    Step(2);
    in.ReleaseAll();
    Step(10);
    const FPScontroller& motor = *mine->GetComponent<FPScontroller>();
    // Going prone replaces the crouch instead of adding to it: the two flags must not be set
    // together.
    ASSERT_TRUE(motor.prone && !motor.crouch);
    EXPECT_EQ(anim.action, Action::Prone);
    EXPECT_EQ(anim.animationSyncHelper(), "CrouchIdle");
    EXPECT_EQ(anim.animationForHands(), "Null");
    // The source lives on this test's stack while the world belongs to the room, so it is taken
    // out before it goes.
    w.input().RemoveSource(&in);
}

TEST_F(CharacterRoom, ACopyWalksHoldsItsGunAndLooksWhereItsOwnerLooks) {
    World& a = InRoom("A", "Room", {}, SetUpPlayer);
    World& b = InRoom("B", "Room", {}, SetUpPlayer);
    ScriptedInput inB;
    b.input().AddSource(&inB);
    // The character belongs to B, and what is checked below is how it appears in A, which gets no
    // input of its own.
    GameObject* mine = Network::Of(b).Instantiate("Characters/Test", {0, 0, 0}, math::Identity());
    ASSERT_NE(mine, nullptr);
    Step(20);
    // The template is tagged "Player", so a copy is told apart from an owned character by its
    // "Remote" tag.
    GameObject* copy = a.FindWithTag("Remote");
    ASSERT_NE(copy, nullptr);
    Transform& arm = *copy->transform().Find("Body/ArmRight");
    Transform& leg = *copy->transform().Find("Body/LegLeft");
    Transform& head = *copy->transform().Find("Body/Head");
    auto* clips = copy->transform().Find("Body")->gameObject().GetComponent<Animation>();

    EXPECT_TRUE(clips->IsPlaying("Idle"));
    EXPECT_TRUE(clips->IsPlaying("GunIdle"));
    // Held forward: the arm's own downward axis points ahead of the body.
    EXPECT_GT((arm.localRotation() * Vector3{0, -1, 0}).z, 0.8f);

    inB.SetAxis("Vertical", 1);
    float swing = 0;
    for (int i = 0; i < 60; ++i) {
        Step(1);
        // The leg swings both ways and passes through the upright, so the widest swing over 60
        // steps is kept; one sample could catch it near 0. The 0.25 asked for below is a lean of
        // about 14 degrees.
        swing = std::max(swing, std::abs((leg.localRotation() * Vector3{0, -1, 0}).z));
    }
    inB.ReleaseAll();
    EXPECT_TRUE(clips->IsPlaying("WalkFront"));
    EXPECT_GT(swing, 0.25f) << "the legs stride";

    // The owner looks down 40 degrees: the copy's head follows, within its limits.
    mine->transform().Find("CameraMount")->SetLocalRotation(math::Euler(40, 0, 0));
    Step(60);
    // The forward axis of a head bent down by an angle has y = -sin(angle). The bounds below
    // accept 20 to 60 degrees around the owner's 40, since the head has limits and follows over
    // time.
    const float down = -(head.localRotation() * Vector3{0, 0, 1}).y;
    EXPECT_GT(down, std::sin(20 * math::Deg2Rad));
    EXPECT_LT(down, std::sin(60 * math::Deg2Rad));
    b.input().RemoveSource(&inB);
}

TEST(CharacterClips, DeathLaysTheFigureDownAndEveryClipIsMade) {
    World world(QuietOptions());
    InstallMedia(world);
    RegisterMediaComponents(world.registry());
    GameObject& body = world.CreateGameObject("Body");
    GameObject& head = world.CreateGameObject("Head", &body.transform());
    head.transform().SetLocalPosition({0, 1.5f, 0});
    auto& model = body.AddComponent<CharacterModel>();
    // No Animation was added by hand: adding the CharacterModel has to bring one with it, already
    // filled with the clips.
    auto* clips = body.GetComponent<Animation>();
    ASSERT_NE(clips, nullptr);
    for (const ClipInfo& c : CharacterClipList())
        EXPECT_NE(clips->GetState(c.name), nullptr) << c.name;
    clips->Play("Death");
    // One and a half seconds, after which the clip must still count as playing and the head must
    // have come down from 1.5 to below 0.5.
    for (int i = 0; i < 90; ++i) world.Step(1.0f / 60);
    EXPECT_TRUE(clips->IsPlaying("Death")) << "it stays down";
    EXPECT_LT(head.transform().localPosition().y, 0.5f);
    (void)model;
}

// Nobody watching, a part without a hit box (the hand) is left where it hangs, while one with a
// hit box (the head) takes the very pose a drawn figure gives it.
TEST(CharacterModel, UndrawnItPosesOnlyThePartsThatCarryAHitBox) {
    // Builds a world of its own around one figure, so that two of them can differ in nothing but
    // whether they are drawn.
    struct Figure {
        World world{QuietOptions()};
        Transform* head = nullptr;
        Transform* hand = nullptr;
        explicit Figure(bool drawn) {
            InstallMedia(world);
            InstallPhysics(world);
            RegisterMediaComponents(world.registry());
            // Set before the model is added, so that it holds from the model's first frame.
            world.Statics<Presentation>().drawn = drawn;
            GameObject& body = world.CreateGameObject("Body");
            GameObject& h = world.CreateGameObject("Head", &body.transform());
            h.transform().SetLocalPosition({0, 1.5f, 0});
            // The collider is the hit box. The head gets one and the hand does not, which is the
            // difference being tested.
            h.AddComponent<SphereCollider>();
            GameObject& hand = world.CreateGameObject("HandRight", &body.transform());
            hand.transform().SetLocalPosition({0.3f, 1.0f, 0});
            head = &h.transform();
            this->hand = &hand.transform();
            body.AddComponent<CharacterModel>();
            body.GetComponent<Animation>()->Play("Death");
            for (int i = 0; i < 90; ++i) world.Step(1.0f / 60);
        }
    };
    Figure drawn(true), unseen(false);
    // Compared exactly and without a tolerance: both worlds take the same 90 steps, and hits must
    // land on the same pose whether or not the figure is drawn.
    EXPECT_EQ(unseen.head->localPosition(), drawn.head->localPosition());
    EXPECT_EQ(unseen.head->localRotation(), drawn.head->localRotation());
    // Shows that the clip does move the hand when drawn; without this, an unmoved hand in the
    // undrawn figure would prove nothing.
    EXPECT_NE(drawn.hand->localPosition(), Vector3(0.3f, 1.0f, 0));
    EXPECT_EQ(unseen.hand->localPosition(), Vector3(0.3f, 1.0f, 0));
}

}  // namespace
}  // namespace vx::game::test
