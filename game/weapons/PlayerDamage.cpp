// PlayerDamage: damage calls, the victim's verdict, the corpse and the counters.
#include "PlayerDamage.h"

#include <algorithm>
#include <cmath>

#include "HitBox.h"
#include "PlayerCounters.h"
#include "PlayerMatch.h"
#include "RagdollController.h"
#include "game/common/GameKeys.h"
#include "game/common/GameVocabulary.h"
#include "game/common/MatchEventLog.h"
#include "game/player/PlayerNetworkController.h"
#include "game/player/RemoteCopy.h"
#include "game/player/RoomQueries.h"
#include "platform/engine/World.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Gui.h"

namespace vx::game {

// Runs a player's health across the network, from the hit to the corpse. A hit found on one client
// becomes a remote call to all, and each client lowers its copy's health, but only the owner's
// client decides a death. It then tells the others through KilledBy, and the killer's client
// credits itself. weKilled is the shared latch that stops further hits and second deaths. The
// names in this table must match the strings given to RPC.
void PlayerDamage::DescribeRpcs(RpcTable& table) {
    table.Add("DoDamage", &PlayerDamage::DoDamage);
    table.Add("AiDoDamage", &PlayerDamage::AiDoDamage);
    table.Add("DoSwapTeams", &PlayerDamage::DoSwapTeams);
    table.Add("KilledBy", &PlayerDamage::KilledBy);
}

void PlayerDamage::DescribeMessages(MessageTable& table) {
    table.Add("SwapTeams", &PlayerDamage::SwapTeams);
}

// The answer is fixed in Awake, so nothing that asks for it may run earlier.
bool PlayerDamage::IsOwner() const {
    return owner_;
}

bool PlayerDamage::SpawnProtected() const {
    const auto* pnc = GetComponent<PlayerNetworkController>();
    return pnc && pnc->IsSpawnProtected;
}

bool PlayerDamage::WaveSurvival() const {
    return RoomGameMode(GetWorld()) == "Wave Survival";
}

const char* PlayerDamage::BadAmount(float damage) {
    // Tested first because every comparison with NaN is false, so NaN would slip past the two
    // range tests.
    if (!std::isfinite(damage)) return "the amount is not a number";
    if (damage <= 0) return "the amount is not above 0";
    if (damage > kMaxDamage) return "the amount is above 1000";
    return nullptr;
}

// ---------------------------------------------------------------- set-up

void PlayerDamage::Awake() {
    World& world = GetWorld();
    // Must come before the IsOwner calls below and in SetUpHitBoxes, which read this flag.
    owner_ = !IsRemoteCopy(Ref<NetworkView>(GetComponent<NetworkView>()));
    currentHp = hp;
    if (GameObject* network = world.FindWithTag("Network")) networkObject = Ref(network);
    // The resting camera rotation is kept for the owner, whose view is the one that shakes;
    // CameraShake returns to it.
    if (IsOwner())
        if (Camera* cam = Camera::main(world)) camDefaultRotation = cam->transform().localRotation();
    SetUpHitBoxes();
}

void PlayerDamage::SetUpHitBoxes() {
    World& world = GetWorld();
    // With no list from content, each solid collider under "Body" becomes a hit box with bonus 0.
    // This runs before the owner branch, so the owner's colliders found here are removed as well.
    if (hitBoxes.empty())
        if (Transform* body = transform().Find("Body"))
            for (Collider* c : body->gameObject().GetComponentsInChildren<Collider>(true))
                if (!c->isTrigger) hitBoxes.push_back({Ref<Collider>(c), 0});
    if (IsOwner()) {
        // Nobody's shots reach the owner's own object through hit boxes.
        for (auto& h : hitBoxes)
            if (Collider* c = h.box.Get()) world.Destroy(*c);
        hitBoxes.clear();
        return;
    }
    for (auto& h : hitBoxes) {
        Collider* c = h.box.Get();
        // A box whose collider has gone is passed over.
        if (!c) continue;
        c->isTrigger = false;
        HitBox* box = c->GetComponent<HitBox>();
        // An existing HitBox is reused, since a second one on the same object would also receive
        // ApplyDamage.
        if (!box) box = &c->gameObject().AddComponent<HitBox>();
        box->maxDamage = h.damage;
        // The link through which HitBox::ApplyDamage reaches TotalDamage.
        box->playerDamage = Ref<Component>(this);
    }
    // The capsule around the copy would catch every ray before the hit boxes inside it.
    const int ignore = world.layers().NameToLayer("Ignore Raycast");
    // Without that layer the objects keep the layers they have.
    if (ignore < 0) return;
    gameObject().SetLayer(ignore);
    for (Transform* child : transform().children())
        if (child->gameObject().CompareTag("Capsule")) child->gameObject().SetLayer(ignore);
}

// Leaves out colliders that are gone. On the owner the list is empty, because SetUpHitBoxes
// cleared it.
std::vector<GameObject*> PlayerDamage::HitBoxObjects() const {
    std::vector<GameObject*> out;
    for (auto& h : hitBoxes)
        if (Collider* c = h.box.Get()) out.push_back(&c->gameObject());
    return out;
}

// ---------------------------------------------------------------- senders

void PlayerDamage::TotalDamage(float damage) {
    // Wave survival is tested here and again in DoDamage, so a refused hit neither shows a mark
    // nor goes out.
    if (disableDamage || WaveSurvival()) return;
    // Starts the hit mark on the shooter's screen, before the network has answered.
    fadeValue = 2;
    SendDamage(damage);
}

void PlayerDamage::ApplyFallDamage(float damage) {
    // A copy must not report the fall too, or one fall would count once per client.
    if (IsOwner()) SendDamage(damage);
}

void PlayerDamage::SendDamage(float damage) {
    World& world = GetWorld();
    if (const char* why = BadAmount(damage)) return refusals_.Refuse(world, "Damage to '" + name() + "'", why);
    NetworkView* view = GetComponent<NetworkView>();
    Network* net = Network::Find(world);
    // Without a network identity and a room there is nobody to send to, and the hit is dropped
    // without lowering health here.
    if (!view || view->viewID() == 0 || !net || !net->inRoom()) return;
    // Health is not touched here; it falls in DoDamage when the call arrives. The local player is
    // named as attacker, which DoDamage compares with the sender.
    view->RPC("DoDamage", RpcTarget::All, damage, net->player());
}

// The counterpart of TotalDamage for bots, called by Bullet on a capsule hit. It names no attacker
// and does not test for wave survival.
void PlayerDamage::ICEDoDamage(float damage) {
    World& world = GetWorld();
    if (const char* why = BadAmount(damage)) return refusals_.Refuse(world, "Bot damage to '" + name() + "'", why);
    fadeValue = 2;
    NetworkView* view = GetComponent<NetworkView>();
    Network* net = Network::Find(world);
    if (!view || view->viewID() == 0 || !net || !net->inRoom()) return;
    view->RPC("AiDoDamage", RpcTarget::All, damage);
}

void PlayerDamage::SwapTeams() {
    World& world = GetWorld();
    NetworkView* view = GetComponent<NetworkView>();
    Network* net = Network::Find(world);
    // Only the owner may ask, and DoSwapTeams checks the sender again on arrival.
    if (!IsOwner() || !view || view->viewID() == 0 || !net || !net->inRoom()) return;
    view->RPC("DoSwapTeams", RpcTarget::All);
}

// ---------------------------------------------------------------- remote calls

void PlayerDamage::DoDamage(float damage, NetworkPlayer damager, const NetworkMessageInfo& info) {
    World& world = GetWorld();
    const std::string what =
        "Damage to '" + name() + "' from player " + std::to_string(info.sender.ID);
    // The amount is tested again on arrival, because the sender's own test ran on another client.
    if (const char* why = BadAmount(damage)) return refusals_.Refuse(world, what, why);
    // The service stamps who sent the call; a call in another player's name is not a hit. A
    // fall is the one damage a player deals itself, so only its own client can report it.
    if (info.sender.ID == 0 || damager.ID != info.sender.ID)
        return refusals_.Refuse(world, what, "it names player " + std::to_string(damager.ID) +
                                                 " as the attacker");
    // Once weKilled is set, hits still on their way can't cause a second death or raise the
    // counters again.
    if (SpawnProtected() || WaveSurvival() || weKilled) return;
    const bool owner = IsOwner();
    // Looks at the health before this hit, so a player already at 0 gets no new shake.
    if (owner && currentHp > 0) Hurt();
    currentHp -= damage;
    if (!owner) {
        // Only the victim's client decides a death; copies wait for its word.
        currentHp = std::max(0.0f, currentHp);
        return;
    }
    const int victim = LocalActor(world);
    MatchEventLog::Of(world).Write(
        "damage", victim, {{"attacker", info.sender.ID}, {"amount", damage}, {"hp", currentHp}});
    // At exactly 0 the player still stands; the next hit of any size kills.
    if (currentHp < 0) Die(info.sender.ID, info.sender.ID == victim ? "fall" : "player");
}

// Works like DoDamage with three differences: it also counts in wave survival, reaching exactly 0
// kills, and the killer is recorded as 0. With 10 health left, a bot hit of 10 kills, where a
// player's hit of 10 leaves the victim standing.
void PlayerDamage::AiDoDamage(float damage, const NetworkMessageInfo& info) {
    World& world = GetWorld();
    const std::string what =
        "Bot damage to '" + name() + "' from player " + std::to_string(info.sender.ID);
    if (const char* why = BadAmount(damage)) return refusals_.Refuse(world, what, why);
    // A bot's hit is found where the player stands or where the bots are run.
    NetworkView* view = GetComponent<NetworkView>();
    Network* net = Network::Find(world);
    if (view && net && info.sender.ID != view->ownerId() &&
        info.sender.ID != net->masterClient().ID)
        return refusals_.Refuse(world, what, "only the player's own client or the master reports it");
    if (SpawnProtected() || weKilled) return;
    const bool owner = IsOwner();
    if (owner && currentHp > 0) Hurt();
    currentHp -= damage;
    if (!owner) {
        // The copy stops at 0 and stays alive until KilledBy arrives.
        currentHp = std::max(0.0f, currentHp);
        return;
    }
    MatchEventLog::Of(world).Write("damage", LocalActor(world),
                                   {{"attacker", 0}, {"amount", damage}, {"hp", currentHp}});
    // A player left standing at 0 by another player falls to the next bot hit too.
    if (currentHp <= 0) Die(0, "bot");
}

// Runs on the copies. It shows the corpse on each of them and credits the kill on the killer's
// client alone.
void PlayerDamage::KilledBy(int killer, const NetworkMessageInfo& info) {
    World& world = GetWorld();
    NetworkView* view = GetComponent<NetworkView>();
    if (IsOwner() || !view) return;  // the owner decided it itself
    // Otherwise any client could declare another player dead and collect the kill.
    if (info.sender.ID != view->ownerId())
        return refusals_.Refuse(world,
                                "Death of '" + name() + "' told by player " +
                                    std::to_string(info.sender.ID),
                                "only the player's own client tells its death");
    if (weKilled) return;
    weKilled = true;
    currentHp = 0;
    MatchEventLog::Of(world).Write("death", view->ownerId(), {{"killer", killer}});
    ShowDeath(false);
    const int me = LocalActor(world);
    // Killer 0 is a bot and earns nobody a kill. A fall names the victim itself, which the last
    // test leaves out.
    if (killer != 0 && killer == me && killer != view->ownerId()) CreditKill();
}

void PlayerDamage::DoSwapTeams(const NetworkMessageInfo& info) {
    World& world = GetWorld();
    NetworkView* view = GetComponent<NetworkView>();
    if (view && info.sender.ID != view->ownerId())
        return refusals_.Refuse(world,
                                "Team change of '" + name() + "' from player " +
                                    std::to_string(info.sender.ID),
                                "only the player's own client changes its team");
    // A player who is already dead has its corpse, so a team change must not make another.
    if (weKilled) return;
    // No damage reaches a body that is leaving for the other side.
    weKilled = true;
    const bool owner = IsOwner();
    // Shows the same corpse as a death, but no death is counted and no kill is credited.
    ShowDeath(owner);
    if (owner)
        if (Network* net = Network::Find(world)) net->Destroy(gameObject());
}

// ---------------------------------------------------------------- death

void PlayerDamage::Die(int killer, const char* cause) {
    World& world = GetWorld();
    // Set before anything else, so that a hit arriving during the steps below is ignored.
    weKilled = true;
    currentHp = 0;
    const int me = LocalActor(world);
    MatchEventLog::Of(world).Write("death", me, {{"killer", killer}, {"cause", cause}});
    // Goes to the others only, since the owner does its own part right here.
    if (auto* view = GetComponent<NetworkView>(); view && view->viewID() != 0)
        view->RPC("KilledBy", RpcTarget::Others, killer);
    ShowDeath(true);
    if (Network* net = Network::Find(world))
        counters::AddToOwn(*net, std::string(keys::player::Deaths), 1);
    // The object stays a while after its parts are hidden. Nothing may call StopAllSequences in
    // that time, or it would never be removed; weKilled keeps Hurt from doing so.
    StartSequence(DestroyLater());
    // The victim is its own killer only after a fall.
    if (killer == me)
        if (GameObject* network = networkObject.Get())
            if (Network* net = Network::Find(world))
                network->SendMessage("PlayerFellDown", net->nickname());
}

void PlayerDamage::ShowDeath(bool own) {
    World& world = GetWorld();
    // Hides the living body by switching off the children and leaves the object itself active.
    for (Transform* child : transform().children()) child->gameObject().SetActive(false);
    GameObject* corpse = nullptr;
    if (ragdoll) corpse = world.resources().Instantiate(ragdoll.path, transform().position(),
                                                        transform().rotation());
    // True both when no ragdoll is set and when it could not be created.
    if (!corpse) {
        // Without a ragdoll the countdown must still bring the player back.
        corpse = &world.CreateGameObject("Ragdoll");
        corpse->transform().SetPosition(transform().position());
        corpse->transform().SetRotation(transform().rotation());
        // The controller's timer sets how long this corpse stays: a timer of 5 gives 15 seconds,
        // and a negative one counts as 0 and gives 10.
        auto& controller = corpse->AddComponent<RagdollController>();
        // The templates' corpses remove themselves; this one goes once its countdown is done.
        world.Destroy(*corpse, static_cast<float>(std::max(controller.timer, 0) + 10));
    }
    // The owner's corpse starts the respawn, while a corpse on another client gets clearCamera
    // instead.
    corpse->SendMessage(own ? "RespawnAfter" : "clearCamera");
}

// Runs on the killer's client but on the victim's copy, so the object's name is the victim's,
// while the counter and the team are the local player's.
void PlayerDamage::CreditKill() {
    World& world = GetWorld();
    Network* net = Network::Find(world);
    if (!net) return;
    if (GameObject* network = networkObject.Get())
        network->SendMessage("AddKillNotification", gameObject().name());
    counters::AddToOwn(*net, std::string(keys::player::Kills), 1);
    const std::string team = LocalTeamName(world);
    // Team scores count in the team modes only; free-for-all is won by a player's kills.
    const std::string mode = RoomGameMode(world);
    // All three must hold: a known team name, a team mode and a score key for that team. In
    // "GunGame" the kill still counts for the player but no team score rises.
    if (auto t = vocabulary::TeamFromName(team);
        t && (mode == "TDM" || mode == "Zombies") && !vocabulary::ScoreKey(*t).empty())
        counters::AddToRoom(*net, std::string(vocabulary::ScoreKey(*t)), 1);
    auto* view = GetComponent<NetworkView>();
    MatchEventLog::Of(world).Write("kill", LocalActor(world),
                                   {{"victim", view ? view->ownerId() : 0},
                                    {"victim_name", gameObject().name()},
                                    {"team", team}});
    if (RoomGameMode(world) == "GunGame")
        if (auto* match = world.FindObjectOfType<IPlayerMatch>()) match->OnLocalKill();
}

Sequence PlayerDamage::DestroyLater() {
    co_await Wait(kDestroyDelay);
    // Asked after the wait, because the room may have been left meanwhile; the object is then
    // removed locally.
    if (Network* net = Network::Find(GetWorld()); net && net->inRoom())
        net->Destroy(gameObject());
    else
        GetWorld().Destroy(gameObject());
}

// ---------------------------------------------------------------- feel

void PlayerDamage::Hurt() {
    // Ends a shake still running, whose reset to the resting rotation would otherwise cut the new
    // one short.
    StopAllSequences();
    StartSequence(CameraShake());
}

Sequence PlayerDamage::CameraShake() {
    Random& r = GetWorld().random();
    // Only sets the target rotation; LateUpdate turns the camera towards it. The third angle stays
    // 0.
    camRot = math::Euler(static_cast<float>(r.Range(-10, 10)), static_cast<float>(r.Range(-10, 10)), 0);
    co_await Wait(0.1);
    camRot = camDefaultRotation;
}

void PlayerDamage::Update() {
    // Fades by a share of what is left: at 0.02 seconds a frame the share is 0.04, and 2 becomes
    // 1.92. It nears 0 without quite reaching it, which is why OnGUI stops drawing at 0.01.
    fadeValue = math::Lerp(fadeValue, 0.0f, 2 * GetWorld().time().frameDeltaTime);
}

void PlayerDamage::LateUpdate() {
    // camRot is empty until the first hurt, and the camera is left alone until then.
    if (!camRot || !IsOwner()) return;
    if (Camera* cam = Camera::main(GetWorld())) {
        Transform& t = cam->transform();
        // Covers a share of the remaining angle each frame, 0.3 of it at 0.02 seconds, so the
        // camera swings instead of jumping.
        t.SetLocalRotation(math::Slerp(t.localRotation(), *camRot,
                                       GetWorld().time().frameDeltaTime * 15));
    }
}

void PlayerDamage::OnGUI() {
    // The owner's health text and blood overlay are the HUD's, which follows currentHp.
    if (IsOwner() || fadeValue <= 0.01f || !hitMarkTexture) return;
    World& world = GetWorld();
    const int w = world.screen().width, h = world.screen().height;
    // Whole-number division throughout: a height of 1080 gives 72 * 2 - 36 * 2 = 72 pixels.
    const int side = (h / 15) * 2 - (h / 30) * 2;
    Gui gui(world);
    gui.SetColor({1, 1, 1, fadeValue});
    // Half the side is taken off the screen's middle, which centres the mark.
    gui.DrawTexture({static_cast<float>(w / 2 - side / 2), static_cast<float>(h / 2 - side / 2),
                     static_cast<float>(side), static_cast<float>(side)},
                    hitMarkTexture);
}

}  // namespace vx::game
