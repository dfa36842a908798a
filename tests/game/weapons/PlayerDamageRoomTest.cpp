// Players in a room of several Worlds: a kill is decided once by the victim's client and seen
// the same everywhere, refused damage changes nothing, copies follow their owner and go when
// the owner drops out.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/player/CharacterAnimationSource.h"
#include "game/player/DrawPlayerName.h"
#include "game/player/PlayerHud.h"
#include "game/player/SpawnProtection.h"
#include "game/player/PlayerNetworkController.h"
#include "game/player/RegisterPlayerComponents.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/PlayerDamage.h"
#include "game/weapons/PlayerMatch.h"
#include "game/weapons/RagdollController.h"
#include "game/weapons/RegisterWeaponComponents.h"
#include "game/weapons/WhoKilledWho.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/UiComponents.h"
#include "tests/platform/net/RoomFixture.h"

namespace vx::game::test {
namespace {

// What a character animation would stream: the owner holds the shotgun.
struct HoldsShotgun : Component, CharacterAnimationSource {
    std::string animationSyncHelper() const override { return "Idle"; }
    std::string animationForHands() const override { return "Null"; }
    // This name picks the child of Weapons3P that a copy shows, so it must match the template's
    // "Shotgun".
    std::string activeWeapon() const override { return "Shotgun"; }
    std::string animationType() const override { return "Walking"; }
};

// A third-person weapon's remote effect, recorded.
struct ShotEcho : Component {
    std::vector<float> pellets;
    void syncShotGun(float n) { pellets.push_back(n); }
    // The effect is called by its name as a string, so without this entry the call would not find
    // the method.
    static void DescribeMessages(MessageTable& t) { t.Add("syncShotGun", &ShotEcho::syncShotGun); }
};

// The HUD's menu check on a death, recorded.
struct FakeHud : Component, IPlayerHud {
    int menuChecks = 0;
    void SetPlayerHealth(float) override {}
    void SetWeaponSelection(const std::string&) override {}
    void SetPlayerAmmo(bool, int, float) override {}
    void OnLocalPlayerHit() override {}
    // Counted because a death has to reach the HUD of the player who died.
    void CheckIfMenuOpenOnRestartOrDie() override { ++menuChecks; }
};

// The match controller's respawn, recorded.
struct FakeRespawns : Component, IPlayerMatch {
    std::vector<std::string> spawned;
    int localKills = 0;  // GunGame steps asked for
    void SpawnPlayer(const std::string& team) override { spawned.push_back(team); }
    void OnLocalKill() override { ++localKills; }
};

// Each client is a World of its own, and nothing passes between them until Step runs them all. A
// test sets `mode`, joins its clients, spawns players and steps so that the copies appear. It then
// does damage through On(), which picks whose view of the player is hit, and steps again before
// comparing the Worlds.
class DamageRoom : public vx::testing::RoomOfWorlds {
protected:
    void SetUp() override {
        using nlohmann::json;
        // Builds a child with a Shape and one more component, whose extra keys are merged in. Each
        // part sits at height 1.1, the height the bullet test shoots at.
        auto part = [](const char* name, const char* kind, const char* type, json extra,
                       const char* tag = "Untagged") {
            json c = {{"type", type}};
            c.update(extra);
            return json{{"name", name},
                        {"tag", tag},
                        {"position", {0, 1.1, 0}},
                        {"components", {{{"type", "Shape"}, {"kind", kind}, {"size", {0.5, 0.6, 0.3}}}, c}}};
        };
        // The children's names and tags matter: the tests find Weapons3P, Rifle and Shotgun by
        // name, and the camera and FPSinput are here so that a copy can be seen to lose them.
        WriteTemplate("Characters/Net",
                      {{"name", "Net"},
                       {"tag", "Player"},
                       {"components",
                        {{{"type", "NetworkView"}},
                         {{"type", "CharacterController"}, {"center", {0, 0.9, 0}}},
                         {{"type", "Player"}},
                         {{"type", "FPSinput"}},
                         {{"type", "PlayerNetworkController"}, {"thirdPersonWeapons", "Weapons3P"}},
                         {{"type", "PlayerDamage"}},
                         {{"type", "DrawPlayerName"}}}},
                       {"children",
                        {part("Capsule", "capsule", "CapsuleCollider", {{"isTrigger", true}}, "Capsule"),
                         {{"name", "Body"},
                          {"children", {part("Torso", "box", "BoxCollider", json::object())}}},
                         {{"name", "Weapons3P"},
                          {"children",
                           {{{"name", "Rifle"}, {"components", {{{"type", "ShotEcho"}}}}},
                            {{"name", "Shotgun"}, {"components", {{{"type", "ShotEcho"}}}}}}}},
                         {{"name", "CameraMount"},
                          {"tag", "MainCamera"},
                          {"components", {{{"type", "Camera"}}}}}}}});
    }

    // Runs for each World as it enters the room. The component types have to be registered before
    // a template that names them is instantiated.
    static void SetUpGame(World& w) {
        InstallPhysics(w);
        InstallUi(w);
        RegisterPhysicsComponents(w.registry());
        RegisterRenderComponents(w.registry());
        RegisterPlayerComponents(w.registry());
        RegisterWeaponComponents(w.registry());
        w.registry().Register<ShotEcho>("ShotEcho");
        GameObject& network = w.CreateGameObject("Network");
        network.SetTag("Network");
        // The same view id in each World, with no player as owner, makes these objects one shared
        // object to the network.
        network.AddComponent<NetworkView>().AssignIdentity(1, 0);
        network.AddComponent<WhoKilledWho>();
        network.AddComponent<FakeRespawns>();
        PublishPlayerHud(w, &network.AddComponent<FakeHud>());
    }

    World& Joined(const std::string& nick, const std::string& team = "Team_1") {
        RoomOptions o;
        // The mode travels as a room property, so `mode` has to be set before the first Joined().
        o.customRoomProperties.Set("GameMode", std::string(mode));
        World& w = InRoom(nick, "Room", o, SetUpGame);
        // Set before the player is spawned, so the team is known when its components start.
        Network::Of(w).SetPlayerCustomProperty("TeamName", team);
        return w;
    }

    // The player of `w`, past its spawn protection.
    GameObject& Spawn(World& w, Vector3 at) {
        // Creates the object in `w` at once; the other Worlds have their copies only after some
        // steps.
        GameObject* p = Network::Of(w).Instantiate("Characters/Net", at, math::Identity());
        EXPECT_NE(p, nullptr);
        // Names the owner's object only. A copy has to get its name by another way, which the copy
        // test checks.
        p->SetName(Network::Of(w).nickname());
        // Cleared before the first step, since a protected player would not take the damage the
        // tests deal.
        p->GetComponent<PlayerNetworkController>()->SpawnProtectionTimer = 0;
        return *p;
    }

    // A player object as `on` sees it, by its view id (held past the object's end); null
    // when gone.
    static PlayerDamage* On(World& on, int viewId) {
        // Looked up afresh on each call, because a kept pointer would dangle once the player is
        // removed. The view goes with its object, so null means gone.
        NetworkView* v = Network::Of(on).FindView(viewId);
        return v ? v->GetComponent<PlayerDamage>() : nullptr;
    }
    static int IdOf(GameObject& player) { return player.GetComponent<NetworkView>()->viewID(); }

    // The counter of `of`'s player as `on` knows it. A key that was never set reads as 0, and the
    // player must still be in the room.
    static int Counter(World& on, World& of, const char* key) {
        int actor = Network::Of(of).player().ID;
        return Network::Of(on).PlayerById(actor).customProperties.Get<int>(key).value_or(0);
    }

    static int RoomCounter(World& on, const char* key) {
        return Network::Of(on).room()->customProperties.Get<int>(key).value_or(0);
    }

    static const WhoKilledWho& Feed(World& w) {
        return *w.FindWithTag("Network")->GetComponent<WhoKilledWho>();
    }

    std::string_view mode = "DM";
};

// All three parts must match exactly. Lines about a fall or a departure name one player, in
// `killer`, and leave `killed` empty.
bool HasLine(const WhoKilledWho& feed, const std::string& killer, const std::string& middle,
             const std::string& killed) {
    for (auto& l : feed.whoKillWho)
        if (l.killer == killer && l.middleText == middle && l.killed == killed) return true;
    return false;
}

TEST_F(DamageRoom, AKillIsSeenTheSameOnEveryClientAndTheCorpseRespawnsItsPlayer) {
    World& a = Joined("A");
    World& b = Joined("B");
    World& c = Joined("C");
    const int victim = IdOf(Spawn(a, {0, 0, 0}));
    Spawn(b, {5, 0, 0});
    Spawn(c, {-5, 0, 0});
    Step(10);
    // B's copy of A's player: damage done through it counts as B's shot, while A's own client
    // keeps the health that decides.
    PlayerDamage* onB = On(b, victim);
    ASSERT_NE(onB, nullptr);

    // 100 - 60 leaves 40, and the second 60 takes it below zero.
    onB->TotalDamage(60);
    Step(3);
    EXPECT_FLOAT_EQ(On(a, victim)->currentHp, 40);
    auto* hudA = a.FindWithTag("Network")->GetComponent<FakeHud>();
    onB->TotalDamage(60);
    Step(10);

    // Deaths, kills and the feed are compared in each World, so a result that stayed on one client
    // would fail here.
    for (World* w : {&a, &b, &c}) {
        SCOPED_TRACE(w->name());
        EXPECT_EQ(Counter(*w, a, "Deaths"), 1);
        EXPECT_EQ(Counter(*w, b, "Kills"), 1);
        EXPECT_EQ(Counter(*w, c, "Kills"), 0);
        EXPECT_EQ(RoomCounter(*w, "Team1Score"), 0) << "no team scores in deathmatch";
        EXPECT_TRUE(HasLine(Feed(*w), "B", "killed", "A"));
    }
    // Checked before the dead player is removed, as On() gives null after that.
    EXPECT_TRUE(On(c, victim)->weKilled);
    Step(10);  // the owner removes its dead player after 0.2 s, on every client
    EXPECT_EQ(On(b, victim), nullptr);
    EXPECT_EQ(On(c, victim), nullptr);

    // Only the victim's own corpse counts down, and then its player comes back.
    GameObject* corpse = a.Find("Ragdoll");
    ASSERT_NE(corpse, nullptr);
    ASSERT_TRUE(corpse->GetComponent<RagdollController>()->gui);
    EXPECT_GE(hudA->menuChecks, 1);
    // The killer's World has a corpse too, but without the countdown.
    EXPECT_FALSE(b.Find("Ragdoll")->GetComponent<RagdollController>()->gui);
    // A step is 0.02 s, so this is 5 s, enough for the countdown to end.
    Step(250);
    auto* respawns = a.FindWithTag("Network")->GetComponent<FakeRespawns>();
    EXPECT_EQ(respawns->spawned, std::vector<std::string>{"Team_1"});
    EXPECT_TRUE(b.FindWithTag("Network")->GetComponent<FakeRespawns>()->spawned.empty());
    // A corpse made without a ragdoll template does not outlive its countdown for long.
    Step(550);  // 11 s
    EXPECT_EQ(a.Find("Ragdoll"), nullptr);
    EXPECT_EQ(b.Find("Ragdoll"), nullptr);
}

TEST_F(DamageRoom, TwoShootersKillingInOneStepCreditOneKill) {
    mode = "TDM";
    // A team that neither shooter is on, so both are enemies and neither is spared.
    World& a = Joined("A", "Zombie");
    World& b = Joined("B");
    World& c = Joined("C", "Team_2");
    const int victim = IdOf(Spawn(a, {0, 0, 0}));
    Step(10);
    On(b, victim)->TotalDamage(101);
    // Both shots leave before any step, so each shooter still sees a living player at full health.
    // One hit alone is enough to kill.
    On(c, victim)->TotalDamage(101);
    Step(10);
    for (World* w : {&a, &b, &c}) {
        SCOPED_TRACE(w->name());
        EXPECT_EQ(Counter(*w, a, "Deaths"), 1);
        EXPECT_EQ(Counter(*w, b, "Kills") + Counter(*w, c, "Kills"), 1);
        // The sum is checked and not the winner, because which shot arrives first is not fixed.
        EXPECT_EQ(RoomCounter(*w, "Team1Score") + RoomCounter(*w, "Team2Score"), 1);
    }
    // Whoever the victim's client heard first got it, and everybody agrees.
    EXPECT_EQ(Counter(a, b, "Kills"), Counter(c, b, "Kills"));
}

TEST_F(DamageRoom, ExactlyAFullHealthOfDamageLeavesThePlayerStandingAtZero) {
    World& a = Joined("A");
    World& b = Joined("B");
    const int victim = IdOf(Spawn(a, {0, 0, 0}));
    Step(10);
    // 100 - 100 is exactly 0, and a player's shot kills only below zero.
    On(b, victim)->TotalDamage(100);
    Step(5);
    EXPECT_FLOAT_EQ(On(a, victim)->currentHp, 0);
    EXPECT_FALSE(On(a, victim)->weKilled);
    // Even half a point now goes below zero, so the player at 0 is still open to damage and dies
    // in the normal way.
    On(b, victim)->TotalDamage(0.5f);
    Step(5);
    EXPECT_EQ(Counter(b, a, "Deaths"), 1);
}

TEST_F(DamageRoom, ABotsHitOfAFullHealthKillsAndSoDoesOneOnAPlayerLeftAtZero) {
    // Joins first and so becomes the master, the client whose word on a bot's hits is taken for
    // another's player.
    World& master = Joined("M");
    World& a = Joined("A");
    const int first = IdOf(Spawn(a, {0, 0, 0}));
    Step(10);
    // Where the bots are run, their hits are found too.
    On(master, first)->ICEDoDamage(100);
    Step(5);
    EXPECT_EQ(Counter(master, a, "Deaths"), 1);
    EXPECT_EQ(Counter(master, master, "Kills"), 0) << "a bot's kill is nobody's";

    // Gives the first body time to be removed before the same client spawns again.
    Step(20);
    const int second = IdOf(Spawn(a, {0, 0, 0}));
    Step(10);
    On(master, second)->TotalDamage(100);
    Step(5);
    ASSERT_FALSE(On(a, second)->weKilled);
    On(a, second)->ICEDoDamage(1);  // a bot's bullet on the player's own capsule
    Step(5);
    // The count goes on from the first life: one death for each of the two ways.
    EXPECT_EQ(Counter(master, a, "Deaths"), 2);
}

TEST_F(DamageRoom, AFallKillsWithoutCreditingAnyoneAndTellsTheFeed) {
    World& a = Joined("A");
    World& b = Joined("B");
    const int victim = IdOf(Spawn(a, {0, 0, 0}));
    Step(10);
    // Called on the owner's object, since a fall is reported by the client that fell. 120 is more
    // than full health.
    On(a, victim)->ApplyFallDamage(120);
    Step(5);
    EXPECT_EQ(Counter(b, a, "Deaths"), 1);
    // The victim must not be credited either, although the damage is reported in their own name.
    EXPECT_EQ(Counter(b, a, "Kills"), 0);
    EXPECT_EQ(Counter(b, b, "Kills"), 0);
    EXPECT_TRUE(HasLine(Feed(b), "A", "fell down", ""));
}

TEST_F(DamageRoom, InGunGameOnlyTheKillersClientStepsAndAFallStepsNobody) {
    mode = "GunGame";
    World& a = Joined("A");
    World& b = Joined("B");
    World& c = Joined("C");
    const int victim = IdOf(Spawn(a, {0, 0, 0}));
    Step(10);
    On(b, victim)->TotalDamage(101);  // a knife's stab or a rifle's round: a kill is a kill
    Step(10);
    // Reads how many GunGame steps a World's match was asked for.
    auto steps = [](World& w) { return w.FindWithTag("Network")->GetComponent<FakeRespawns>()->localKills; };
    EXPECT_EQ(steps(b), 1);
    EXPECT_EQ(steps(a) + steps(c), 0);

    Step(300);  // the corpse's countdown and a fresh life past its protection
    const int again = IdOf(Spawn(a, {0, 0, 0}));
    Step(10);
    On(a, again)->ApplyFallDamage(120);
    Step(10);
    EXPECT_EQ(Counter(b, a, "Deaths"), 2);
    // The counts are never reset, so the 1 is still the step from the first kill.
    EXPECT_EQ(steps(a) + steps(b) + steps(c), 1) << "a fall is nobody's kill";
}

TEST_F(DamageRoom, RefusedDamageAndReportsChangeNothingAnywhere) {
    World& a = Joined("A");
    World& b = Joined("B");
    const int victim = IdOf(Spawn(a, {0, 0, 0}));
    Step(10);
    NetworkView* copy = Network::Of(b).FindView(victim);
    ASSERT_NE(copy, nullptr);
    const NetworkPlayer shooter = Network::Of(b).player();
    // A's player as B knows it, used below to send damage that claims to come from the victim.
    const NetworkPlayer victimPlayer = Network::Of(b).PlayerById(Network::Of(a).player().ID);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float amount;
        NetworkPlayer attacker;
    };
    const Case cases[] = {
        {"not a number", nan, shooter},
        {"infinite", std::numeric_limits<float>::infinity(), shooter},
        {"negative (healing)", -50, shooter},
        {"zero", 0, shooter},
        {"oversized", 5000, shooter},
        {"in the victim's name (a fall only its own client reports)", 200, victimPlayer},
    };
    // Sent as raw calls, past any check on the sending side, so it is the receivers that must
    // refuse. B's own copy is among them.
    for (const Case& c : cases) copy->RPC("DoDamage", RpcTarget::All, c.amount, c.attacker);
    copy->RPC("KilledBy", RpcTarget::All, shooter.ID);  // only the victim's client says so
    copy->RPC("AiDoDamage", RpcTarget::All, 500.0f);      // B is neither the victim nor master
    copy->RPC("SyncWeaponsRPC", RpcTarget::All, "syncKnife", 0.0f);  // not the owner's
    auto* owner = Network::Of(a).FindView(victim)->GetComponent<PlayerNetworkController>();
    // Goes through the sender's normal path, where the count is bounded first, so the copy does
    // not count it as refused.
    owner->SendMessage("syncShotGun", 1000);  // a sender bounds its own count
    NetworkView& own = *Network::Of(a).FindView(victim);
    // These come from the true owner, so they can only be refused for what they hold: a name that
    // is no weapon effect, a count far too high and a value that is no number.
    own.RPC("SyncWeaponsRPC", RpcTarget::Others, "Destroy", 1.0f);
    own.RPC("SyncWeaponsRPC", RpcTarget::Others, "syncShotGun", 1000.0f);
    own.RPC("SyncWeaponsRPC", RpcTarget::Others, "syncMachineGun", nan);
    Step(10);

    PlayerDamage* mine = On(a, victim);
    EXPECT_FLOAT_EQ(mine->currentHp, 100);
    EXPECT_FALSE(mine->weKilled);
    // The six cases and one more make 7 here; B's copy ends at 6 + 2 = 8. Exact counts show that
    // each call arrived and was turned down, not lost.
    EXPECT_EQ(mine->refusedInput(), static_cast<int>(std::size(cases)) + 1);
    EXPECT_FLOAT_EQ(copy->GetComponent<PlayerDamage>()->currentHp, 100);
    EXPECT_FALSE(copy->GetComponent<PlayerDamage>()->weKilled);
    EXPECT_EQ(copy->GetComponent<PlayerDamage>()->refusedInput(),
              static_cast<int>(std::size(cases)) + 2);
    // The knife call from B and the owner's three raw calls. The bounded shotgun call is not among
    // them.
    EXPECT_EQ(copy->GetComponent<PlayerNetworkController>()->refusedInput(), 4);
    EXPECT_EQ(Counter(a, a, "Deaths"), 0);
    EXPECT_EQ(Counter(a, b, "Kills"), 0);
}

TEST_F(DamageRoom, CopiesDropLocalControlFollowTheOwnerAndCapItsProtection) {
    World& a = Joined("A");
    World& b = Joined("B");
    GameObject& mine = Spawn(a, {0, 0, 0});
    auto* pnc = mine.GetComponent<PlayerNetworkController>();
    // Replaces the zero that Spawn set.
    pnc->SpawnProtectionTimer = 100;  // an owner that claims protection for ever
    Step(10);
    NetworkView* view = Network::Of(b).FindView(mine.GetComponent<NetworkView>()->viewID());
    ASSERT_NE(view, nullptr);
    GameObject& copy = view->gameObject();
    // The template's tag is "Player"; the copy is retagged so that searches can tell it from the
    // local player.
    EXPECT_EQ(copy.tag(), "Remote");
    EXPECT_EQ(copy.GetComponent("FPSinput"), nullptr);
    // The search includes inactive objects, so a camera that was merely switched off would be
    // found.
    EXPECT_EQ(copy.GetComponentInChildren<Camera>(true), nullptr);
    EXPECT_EQ(copy.name(), "A");
    EXPECT_FALSE(copy.GetComponent<DrawPlayerName>()->enabled()) << "no tags in deathmatch";
    EXPECT_TRUE(copy.GetComponent<PlayerNetworkController>()->IsSpawnProtected);

    mine.transform().SetPosition({3, 0.5f, -4});
    // The copy eases towards the position it receives, so it needs time to close in; 60 steps are
    // 1.2 s.
    Step(60);
    EXPECT_LT(math::Distance(copy.transform().position(), Vector3{3, 0.5f, -4}), 0.05f);
    // 10 + 60 + 200 steps are 5.4 s. The owner still claims protection, but the copy has stopped
    // believing it.
    Step(200);  // past five seconds of this copy's life
    EXPECT_TRUE(pnc->IsSpawnProtected);
    EXPECT_FALSE(copy.GetComponent<PlayerNetworkController>()->IsSpawnProtected);
}

TEST_F(DamageRoom, ADroppedClientLeavesNoCopyBehind) {
    World& a = Joined("A");
    World& b = Joined("B");
    World& c = Joined("C");
    const int gone = IdOf(Spawn(c, {0, 0, 0}));
    Step(10);
    ASSERT_NE(Network::Of(b).FindView(gone), nullptr);
    Network::Of(c).Disconnect();
    // How long the others take to notice a drop is not fixed, so this waits for the result and not
    // for a number of steps.
    EXPECT_TRUE(StepUntil([&] { return !Network::Of(a).FindView(gone) && !Network::Of(b).FindView(gone); }));
    Step(5);
    // C's was the only player spawned, so no object tagged as a copy may remain.
    EXPECT_EQ(a.FindWithTag("Remote"), nullptr);
    EXPECT_EQ(b.FindWithTag("Remote"), nullptr);
    // The master tells the room, once.
    EXPECT_TRUE(HasLine(Feed(a), "C", "left", ""));
    EXPECT_TRUE(HasLine(Feed(b), "C", "left", ""));
}

TEST_F(DamageRoom, AMasterWhoDropsIsAnnouncedOnceByTheNextMaster) {
    World& a = Joined("A");
    World& b = Joined("B");
    World& c = Joined("C");
    const int gone = IdOf(Spawn(a, {0, 0, 0}));
    Step(10);
    // The one who joined first is master. The test relies on this, since the client that would
    // announce a departure is the one that leaves.
    ASSERT_TRUE(Network::Of(a).isMasterClient());
    Network::Of(a).Disconnect();
    EXPECT_TRUE(StepUntil([&] { return !Network::Of(b).FindView(gone) && !Network::Of(c).FindView(gone); }));
    Step(5);
    for (World* w : {&b, &c}) {
        int left = 0;
        // Adds 1 for each matching line, so a second announcement shows up as 2.
        for (auto& l : Feed(*w).whoKillWho) left += l.killer == "A" && l.middleText == "left";
        EXPECT_EQ(left, 1) << w->name();
    }
}

TEST_F(DamageRoom, TeammatesInTeamDeathmatchAreSparedAndEnemiesAreNot) {
    mode = "TDM";
    World& a = Joined("A", "Team_1");
    World& b = Joined("B", "Team_1");
    World& c = Joined("C", "Team_2");
    const int mate = IdOf(Spawn(b, {0, 0, 0}));
    const int enemy = IdOf(Spawn(c, {4, 0, 0}));
    Step(10);
    // Set on A's own copies by comparing teams, so each client can spare its teammates before a
    // shot is sent.
    EXPECT_TRUE(On(a, mate)->disableDamage);
    EXPECT_FALSE(On(a, enemy)->disableDamage);
    // Only a teammate's copy wears its name tag; nobody sees their own.
    EXPECT_TRUE(On(a, mate)->GetComponent<DrawPlayerName>()->enabled());
    EXPECT_FALSE(On(a, enemy)->GetComponent<DrawPlayerName>()->enabled());
    EXPECT_FALSE(On(b, mate)->GetComponent<DrawPlayerName>()->enabled());
    On(a, mate)->TotalDamage(50);
    On(a, enemy)->TotalDamage(50);
    Step(10);
    // The same 50 was dealt to both: the teammate keeps 100, and the enemy is left with 50.
    EXPECT_FLOAT_EQ(On(b, mate)->currentHp, 100);
    EXPECT_FLOAT_EQ(On(c, enemy)->currentHp, 50);
    // 50 - 60 is below zero, so this is the kill that scores for Team_1.
    On(a, enemy)->TotalDamage(60);
    Step(10);
    for (World* w : {&a, &b, &c}) {
        EXPECT_EQ(RoomCounter(*w, "Team1Score"), 1) << w->name();
        EXPECT_EQ(RoomCounter(*w, "Team2Score"), 0) << w->name();
    }
}

TEST_F(DamageRoom, ATeamChangeLeavesACorpseAndRespawnsWithoutADeath) {
    World& a = Joined("A");
    World& b = Joined("B");
    const int swapping = IdOf(Spawn(a, {0, 0, 0}));
    Step(10);
    // Sent to the owner's object; B only learns of the change through the network.
    On(a, swapping)->SendMessage("SwapTeams");
    Step(10);
    EXPECT_EQ(On(a, swapping), nullptr);
    EXPECT_EQ(On(b, swapping), nullptr);
    // The body is removed and a corpse is left as after a kill, so the counter is what sets a team
    // change apart from a death.
    EXPECT_EQ(Counter(b, a, "Deaths"), 0);
    ASSERT_NE(a.Find("Ragdoll"), nullptr);
    EXPECT_TRUE(a.Find("Ragdoll")->GetComponent<RagdollController>()->gui);
    ASSERT_NE(b.Find("Ragdoll"), nullptr);
}

TEST_F(DamageRoom, ACopyShowsTheOwnersWeaponAndReplaysItsShots) {
    World& a = Joined("A");
    World& b = Joined("B");
    GameObject& mine = Spawn(a, {0, 0, 0});
    // Added to the owner alone. B's copy has no such component and can only learn the weapon from
    // what the owner streams.
    mine.AddComponent<HoldsShotgun>();
    Step(15);
    NetworkView* copy = Network::Of(b).FindView(IdOf(mine));
    ASSERT_NE(copy, nullptr);
    Transform& weapons = *copy->transform().Find("Weapons3P");
    EXPECT_FALSE(weapons.Find("Rifle")->gameObject().activeSelf());
    ASSERT_TRUE(weapons.Find("Shotgun")->gameObject().activeSelf());
    // Called on the owner's controller; the copy passes it on to the weapon it is showing.
    mine.GetComponent<PlayerNetworkController>()->syncShotGun(8);
    Step(5);
    // Exactly one entry: the shot is replayed once, with its pellet count kept.
    EXPECT_EQ(weapons.Find("Shotgun")->gameObject().GetComponent<ShotEcho>()->pellets,
              std::vector<float>{8.0f});
}

TEST_F(DamageRoom, AnOwnersBulletReachesTheHitBoxInsideACopysCapsule) {
    World& a = Joined("A");
    World& b = Joined("B");
    const int victim = IdOf(Spawn(a, {0, 0, 0}));
    GameObject& shooter = Spawn(b, {0, 0, -6});
    Step(20);
    // A bullet of B's, at chest height, straight at A's copy.
    GameObject& shot = b.CreateGameObject("Bullet");
    // One unit in front of the shooter and level with the torso. The bullet keeps its default
    // rotation, which faces +z, towards the victim at the origin.
    shot.transform().SetPosition({0, 1.1f, -5});
    auto& bullet = shot.AddComponent<Bullet>();
    // Names B's player as the one who fired.
    bullet.shooter = Ref(&shooter);
    bullet.doDamage = true;
    Step(15);
    // The torso's hit box has no bonus of its own here.
    EXPECT_FLOAT_EQ(On(a, victim)->currentHp, 100 - 7);
}

// Spawn-protection walls: which of a team's two walls a Team_1 player passes, by mode.
void ExpectWallsPassed(World& w, GameObject& player, int passed) {
    // The controller's own list and the physics engine's ignored pairs are checked apart, since a
    // wall that is listed but not ignored would still block the player.
    auto* pnc = player.GetComponent<PlayerNetworkController>();
    EXPECT_EQ(static_cast<int>(pnc->ProtectionColliders.size()), passed);
    int ignored = 0;
    // Each ignored pair adds 1.
    for (SpawnProtection* wall : w.FindObjectsOfType<SpawnProtection>())
        ignored += Physics::Of(w).GetIgnoreCollision(*player.GetComponent<Collider>(),
                                                     *wall->GetComponent<Collider>());
    EXPECT_EQ(ignored, passed);
}

class WallRoom : public DamageRoom {
protected:
    void Walls(World& w) {
        for (const char* team : {"Team_1", "Team_2"}) {
            GameObject& wall = w.CreateGameObject(std::string("Wall") + team);
            wall.AddComponent<BoxCollider>().size = {4, 3, 0.5f};
            wall.AddComponent<SpawnProtection>().Team = team;
        }
    }
    void Check(std::string_view m, int passed) {
        mode = m;
        World& a = Joined("A");
        // The walls stand before the player is spawned, so its controller can find them when it
        // starts.
        Walls(a);
        GameObject& p = Spawn(a, {0, 0, 0});
        Step(3);
        ExpectWallsPassed(a, p, passed);
    }
};

TEST_F(WallRoom, InDeathmatchEveryonePassesEveryWall) { Check("DM", 2); }
// Joined puts the player on Team_1 by default, so one of the two walls is its own.
TEST_F(WallRoom, InTeamDeathmatchOnlyTheOwnTeamsWall) { Check("TDM", 1); }
TEST_F(WallRoom, InOtherModesNoWallIsPassed) { Check("Zombies", 0); }

}  // namespace
}  // namespace vx::game::test
