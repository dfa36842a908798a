// PlayerNetworkController: set-up of the owner and of copies, the stream, following, and the
// shot reports.
#include "PlayerNetworkController.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "AnimationSpeed.h"
#include "CharacterAnimationSource.h"
#include "DrawPlayerName.h"
#include "FPScontroller.h"
#include "PlayerHealth.h"
#include "RemoteCopy.h"
#include "RoomQueries.h"
#include "SpawnProtection.h"
#include "game/common/GameKeys.h"
#include "platform/engine/World.h"
#include "platform/media/Animation.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkStream.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Gui.h"
#include "platform/engine/ComponentPath.h"

namespace vx::game {

namespace {

// What a copy never runs, whatever its template lists: the local player's input, look,
// motor and weapons, and the camera and ears that would take over the local view.
constexpr std::array<std::string_view, 6> kLocalOnlyTypes = {
    "FPSinput", "FPSMouseLook", "FPScontroller", "WeaponManager", "Camera", "AudioListener"};

// The shot reports a copy's weapon answers; anything else is not a weapon's message.
constexpr std::array<std::string_view, 4> kShotMessages = {"syncMachineGun", "syncShotGun",
                                                           "syncGrenadeLauncher", "syncKnife"};

// Goes depth first, each parent before its children. `f` is handed down as the same object at each
// level, so state it captures by reference carries across the whole tree; OwnerState uses this to
// stop looking once a weapon name is found.
template <class F>
void ForEachInTree(GameObject& root, F&& f) {
    f(root);
    for (Transform* child : root.transform().children()) ForEachInTree(child->gameObject(), f);
}

// Prone wins over crouch, and crouch over running: a crouched player with run held streams
// "Crouch". These four words are the ones AnimTypeId in PlayerState.cpp can number; any other word
// would reach the copies as an empty kind.
std::string AnimTypeOf(const FPScontroller* motor) {
    if (!motor) return "Walking";
    if (motor->prone) return "Prone";
    if (motor->crouch) return "Crouch";
    return motor->inputRun ? "Running" : "Walking";
}

}  // namespace

// The names must equal the strings Awake and SendShot hand to view->RPC, since a call is looked up
// by its name at the receiver.
void PlayerNetworkController::DescribeRpcs(RpcTable& table) {
    table.Add("ISpawned", &PlayerNetworkController::ISpawned);
    table.Add("SyncWeaponsRPC", &PlayerNetworkController::SyncWeaponsRPC);
}

NetworkView* PlayerNetworkController::View() const {
    return GetComponent<NetworkView>();
}

// Passes over a component already marked for destruction, so null means "no usable health" even
// while a dying one is still listed on the object.
PlayerHealth* PlayerNetworkController::Health() const {
    for (auto& c : gameObject().components())
        if (auto* h = dynamic_cast<PlayerHealth*>(c.get()); h && !c->IsDestroying()) return h;
    return nullptr;
}

// Found once under the body and kept: the copies ask twice a frame.
Animation* PlayerNetworkController::Clips() {
    if (Animation* a = animation.Get()) return a;
    Animation* found = gameObject().GetComponentInChildren<Animation>(true);
    if (found) animation = Ref(found);
    return found;
}

// ---------------------------------------------------------------- set-up

void PlayerNetworkController::Awake() {
    World& world = GetWorld();
    // A reference set in the configuration wins; the fixed path is the fallback. If neither gives
    // a transform, ShowWeapon has no children to switch and the copy shows no weapon.
    if (!thirdPersonWeapons)
        if (Transform* t = transform().Find("Body/ThirdPersonWeapons"))
            thirdPersonWeapons = Ref<Transform>(t);
    createdAt_ = world.time().time;
    NetworkView* view = View();
    // The side is decided here once, before either set-up runs. Update, OnGUI, SendShot and
    // ReDeactivatePlayerObjects all branch on this flag later, so it has to be set before any of
    // them can be called.
    remote_ = IsRemoteCopy(Ref<NetworkView>(view));
    if (remote_)
        SetUpCopy();
    else
        SetUpOwner();
    Network* net = Network::Find(world);
    // The announcement needs a view with an ID and a joined room. A player made outside a room is
    // still set up in full; just the call is left out.
    if (view && view->viewID() != 0 && net && net->inRoom())
        view->RPC("ISpawned", RpcTarget::AllViaServer);
}

// Runs from Awake and again through ReDeactivatePlayerObjects, so what is added here must bear
// being repeated on a player that is already set up.
void PlayerNetworkController::SetUpOwner() {
    // Nobody reads a name tag over their own head.
    if (auto* tag = GetComponent<DrawPlayerName>()) tag->SetEnabled(false);
    for (auto& o : localObjectsToDeactivate)
        if (GameObject* go = o.Get()) go->SetActive(false);
    DestroyScripts(localScriptsToDeactivate);
}

// The order matters. Weapon holders are found by their WeaponManager component, so their children
// are hidden before the later pass destroys that component. Hit boxes are collected from the
// health component before the configured scripts go, because Health() no longer returns one that
// is being destroyed.
void PlayerNetworkController::SetUpCopy() {
    World& world = GetWorld();
    // No first-person weapon shows on a copy, and none reads this client's keys.
    ForEachInTree(gameObject(), [](GameObject& go) {
        if (go.GetComponent("WeaponManager"))
            for (Transform* child : go.transform().children()) child->gameObject().SetActive(false);
    });
    // The hit boxes join the list that SetOnVehicle hides and TeleportPosition shows again, so a
    // copy riding in a vehicle cannot be hit through them.
    if (PlayerHealth* h = Health())
        for (GameObject* box : h->HitBoxObjects()) objectsToShiftOnEnterExitVehicle.emplace_back(box);
    for (auto& o : remoteObjectsToDeactivate)
        if (GameObject* go = o.Get()) go->SetActive(false);
    DestroyScripts(remoteScriptsToDeactivate);
    // A second sweep after the configured list: the local-only types are removed by type name
    // wherever they sit in the tree, so a template that forgets to list one still yields a copy
    // without it.
    ForEachInTree(gameObject(), [&](GameObject& go) {
        for (auto& c : go.components())
            if (std::find(kLocalOnlyTypes.begin(), kLocalOnlyTypes.end(), c->Type().name) !=
                kLocalOnlyTypes.end()) {
                // Disabled first because a component can stay on the object for a while after
                // Destroy, as the IsDestroying test in Health shows; it must not act in that time.
                c->SetEnabled(false);
                world.Destroy(*c);
            }
        // Whoever looks for the main camera must find this client's own.
        if (go.CompareTag("MainCamera")) go.SetTag("Untagged");
    });
    gameObject().SetTag("Remote");
    if (Transform* look = lookTarget.Get()) look->gameObject().SetActive(true);
    // Until the first tick arrives the copy stands where its owner made it.
    correctPlayerPos = transform().position();
    correctPlayerRot = transform().rotation();
    // Read fills every field a tick leaves out from received_. Without this seed, a first tick
    // heard without a position would send the copy to the default one instead of leaving it where
    // it was made.
    received_.position = correctPlayerPos;
    received_.rotation = correctPlayerRot;
}

// Each entry is resolved against this object's tree. One that matches nothing is logged and
// skipped, so a stale entry in a template does not keep the rest of the list from being removed.
void PlayerNetworkController::DestroyScripts(const std::vector<std::string>& entries) {
    World& world = GetWorld();
    for (const std::string& entry : entries) {
        Component* c = ComponentAtPath(gameObject(), entry);
        if (!c) {
            world.log().Warningf("PlayerNetworkController on '{}': \"{}\" not found", name(), entry);
            continue;
        }
        c->SetEnabled(false);
        world.Destroy(*c);
    }
}

void PlayerNetworkController::Start() {
    // Read before TakeProtectionWalls below, which depends on it, and kept for FollowTeam, which
    // asks for it each frame on a copy.
    mode_ = RoomGameMode(GetWorld());
    if (NetworkView* view = View()) {
        bool observed = false;
        // The view calls OnSerializeNetworkView on what it observes. A template may already list
        // this component, so it is added just when absent; a second entry would write and read the
        // state twice per tick.
        for (auto& c : view->observed()) observed = observed || c.Get() == this;
        if (!observed) view->AddObserved(*this);
    }
    TakeProtectionWalls();
}

// Lets this player walk through the spawn walls that are its own. In "DM" every wall counts; in
// "TDM" just those whose Team equals the owner's team property. In other modes nothing is
// collected and the walls stay solid for the player.
void PlayerNetworkController::TakeProtectionWalls() {
    World& world = GetWorld();
    const std::string& mode = mode_;
    if (mode != "DM" && mode != "TDM") return;
    std::string ownerTeam;
    // The team comes from the view's owner, not from the local player, because this runs on copies
    // too. A missing property counts as an empty team name.
    if (NetworkView* view = View())
        ownerTeam = view->owner()
                        .customProperties.Get<std::string>(std::string(keys::player::TeamName))
                        .value_or("");
    Physics* physics = world.GetSubsystem<Physics>();
    Collider* own = GetComponent<Collider>();
    for (SpawnProtection* wall : world.FindObjectsOfType<SpawnProtection>()) {
        if (mode == "TDM" && wall->Team != ownerTeam) continue;
        Collider* c = wall->GetComponent<Collider>();
        if (!c) continue;
        // The wall is recorded even when there is no physics or no collider of our own, so
        // ProtectionColliders lists the matching walls whether or not the collision pair could be
        // switched off.
        ProtectionColliders.emplace_back(c);
        if (physics && own) physics->IgnoreCollision(*own, *c);
    }
}

// ---------------------------------------------------------------- frames

void PlayerNetworkController::Update() {
    const float dt = GetWorld().time().frameDeltaTime;
    if (remote_)
        UpdateCopy(dt);
    else
        UpdateOwner(dt);
}

// The flag is derived from the timer on each frame, so setting IsSpawnProtected alone does not
// last past the next update; giving SpawnProtectionTimer a positive value is what starts
// protection again. The timer is held at 0 once it runs out, so it does not drift ever further
// below.
void PlayerNetworkController::UpdateOwner(float dt) {
    SpawnProtectionTimer -= dt;
    if (SpawnProtectionTimer <= 0) {
        SpawnProtectionTimer = 0;
        IsSpawnProtected = false;
    } else {
        IsSpawnProtected = true;
    }
}

// Closes a share of the remaining distance each frame. At 60 frames per second t is about 0.0167 *
// 8 = 0.13; from a frame of 0.125 s on it reaches 1 and the copy lands on the target.
void PlayerNetworkController::UpdateCopy(float dt) {
    // A long frame snaps to the target; it never overshoots it.
    const float t = std::min(1.0f, dt * kFollowRate);
    Transform& tr = transform();
    tr.SetPosition(math::Lerp(tr.position(), correctPlayerPos, t));
    tr.SetRotation(math::Lerp(tr.rotation(), correctPlayerRot, t));
    if (Transform* look = lookTarget.Get()) {
        look->SetPosition(math::Lerp(look->position(), lookTargetPos, t));
        look->SetRotation(lookTargetRot);
    }
    // PlayerName is empty until the first accepted tick, and an empty name must not replace the
    // one the object was made with. Comparing first avoids renaming the object on every frame.
    if (gameObject().name() != PlayerName && !PlayerName.empty()) gameObject().SetName(PlayerName);
    // The owner's word holds only for the protection any new life has.
    IsSpawnProtected = copyProtected_ &&
                       GetWorld().time().time - createdAt_ < kSpawnProtectionSeconds;
    FollowTeam();
    PlayBodyClip();
    PlayHandsClip();
    ShowWeapon();
}

// Repeated each frame because either side's team can change during play. In "TDM" a teammate's
// copy takes no damage on this client and shows its name tag, an enemy's is the reverse; in other
// modes the tag is hidden and the damage setting is left alone.
void PlayerNetworkController::FollowTeam() {
    World& world = GetWorld();
    DrawPlayerName* tag = GetComponent<DrawPlayerName>();
    if (mode_ != "TDM") {
        if (tag) tag->SetEnabled(false);
        return;
    }
    const bool teammate = playerTeam == LocalTeamName(world);
    if (PlayerHealth* h = Health()) h->SetDamageDisabled(teammate);
    if (tag) tag->SetEnabled(teammate);
}

void PlayerNetworkController::PlayBodyClip() {
    Animation* clips = Clips();
    // Speed, layer and wrap mode are set when the clip's name changes, not on each frame; the
    // speed is the one that fits the movement kind streamed at that moment. Layer 1 keeps the body
    // clip under the hands clip, which plays on layer 4.
    if (MovementAnimation != currentAnimation) {
        MovementAnimation = currentAnimation;
        AnimationState* s = clips ? clips->GetState(MovementAnimation) : nullptr;
        if (s) {
            if (const AnimationSpeed* speeds = animationSpeed.Get())
                if (const float* speed = speeds->SpeedFor(animType)) s->speed = *speed;
            s->layer = 1;
            s->wrapMode = WrapMode::Loop;
        }
    }
    if (clips && clips->GetState(MovementAnimation)) clips->CrossFade(MovementAnimation);
}

// Plays the upper-body clip over the body clip. "Null" is a word on the wire, not a missing value:
// it says the owner has no hands clip, and nothing is set up or started for it.
void PlayerNetworkController::PlayHandsClip() {
    Animation* clips = Clips();
    if (currentBlendedAnimation != blendedAnimation) {
        currentBlendedAnimation = blendedAnimation;
        // Mixing transforms stay on a clip's state once added, so mixedAnimations remembers which
        // clips have had theirs. Switching from clip A to B and back to A sets A up just once.
        const bool known = std::find(mixedAnimations.begin(), mixedAnimations.end(),
                                     currentBlendedAnimation) != mixedAnimations.end();
        AnimationState* s = clips ? clips->GetState(currentBlendedAnimation) : nullptr;
        if (!known && currentBlendedAnimation != "Null" && s) {
            s->layer = 4;
            s->wrapMode = WrapMode::Loop;
            if (Transform* r = shoulderR.Get()) s->AddMixingTransform(*r);
            if (Transform* l = shoulderL.Get()) s->AddMixingTransform(*l);
            mixedAnimations.push_back(currentBlendedAnimation);
        }
    }
    // Asking IsPlaying first keeps a clip that is already running from being started again on each
    // frame.
    if (clips && currentBlendedAnimation != "Null" && clips->GetState(currentBlendedAnimation) &&
        !clips->IsPlaying(currentBlendedAnimation))
        clips->Play(currentBlendedAnimation);
}

// Works on changes alone. Both names start empty, so nothing is switched until a tick names a
// weapon; then the child of that name is shown and its siblings hidden. The shown child becomes
// currentActiveWeapon, the object SyncWeaponsRPC passes shots to.
void PlayerNetworkController::ShowWeapon() {
    if (prevWeap == currentWeaponName) return;
    if (Transform* weapons = thirdPersonWeapons.Get())
        for (Transform* child : weapons->children()) {
            const bool match = child->gameObject().name() == currentWeaponName;
            child->gameObject().SetActive(match);
            if (match) currentActiveWeapon = Ref<GameObject>(&child->gameObject());
        }
    prevWeap = currentWeaponName;
}

void PlayerNetworkController::OnGUI() {
    if (remote_ || !IsSpawnProtected) return;
    World& world = GetWorld();
    const float w = static_cast<float>(world.screen().width);
    const float h = static_cast<float>(world.screen().height);
    Gui(world).Label({5, h - 38, w - 5, 50}, kSpawnNotice);
}

// ---------------------------------------------------------------- the stream

PlayerState PlayerNetworkController::OwnerState() const {
    World& world = GetWorld();
    PlayerState s;
    s.position = transform().position();
    s.rotation = transform().rotation();
    s.name = gameObject().name();
    const FPScontroller* motor = GetComponent<FPScontroller>();
    // Falls from the configured target to the motor's camera holder and last to the player itself.
    // In the last case the look offset on the wire is zero.
    const Transform* look = lookTarget.Get();
    if (!look && motor && motor->lookObj) look = &motor->lookObj->transform();
    if (!look) look = &transform();
    s.lookPosition = look->position();
    s.lookRotation = look->rotation();
    s.team = LocalTeamName(world);
    s.spawnProtected = IsSpawnProtected;
    s.blendedAnimation = "Null";
    s.animType = AnimTypeOf(motor);
    // The first character animation source found decides clips, weapon and movement kind, and the
    // return skips the weapon search below. The values set above stand just for players without
    // such a source.
    for (auto& c : gameObject().components())
        if (auto* a = dynamic_cast<CharacterAnimationSource*>(c.get())) {
            s.currentAnimation = a->animationSyncHelper();
            s.blendedAnimation = a->animationForHands();
            s.weapon = a->activeWeapon();
            s.animType = a->animationType();
            return s;
        }
    // Without a character animation the selected weapon is the weapon manager's shown child.
    ForEachInTree(const_cast<GameObject&>(gameObject()), [&](GameObject& go) {
        // The walk cannot be broken off, so once a name is found the remaining objects return here
        // at once. The first manager with an active child therefore decides.
        if (!s.weapon.empty() || !go.GetComponent("WeaponManager")) return;
        for (Transform* child : go.transform().children())
            if (child->gameObject().activeSelf()) {
                s.weapon = child->gameObject().name();
                break;
            }
    });
    return s;
}

// One method for both directions. The owner packs its state, and a copy unpacks a tick and hands
// it to TakeState. A refused tick changes nothing: the copy keeps following the last accepted one.
void PlayerNetworkController::OnSerializeNetworkView(NetworkStream& stream,
                                                     const NetworkMessageInfo& info) {
    World& world = GetWorld();
    if (stream.isWriting()) {
        const PlayerState s = OwnerState();
        NetValueArray values;
        Network* net = Network::Find(world);
        const int keyframe = net ? net->serializationRate() : 10;  // a full tick once a second
        if (!player_state::Write(s, sent_, keyframe, values)) {
            refusals_.Refuse(world, "Player state of '" + name() + "'", "a number is not finite");
            return;
        }
        for (NetValue& v : values) stream.SendNext(v);
        return;
    }
    // Checked before anything is taken from the stream, so ReceiveNext is not asked for values
    // that did not arrive.
    if (stream.Remaining() < player_state::kValueCount) {
        refusals_.Refuse(world, "Player state of '" + name() + "'",
                         "a tick of " + std::to_string(stream.Remaining()) + " values");
        return;
    }
    NetValueArray values;
    for (int i = 0; i < player_state::kValueCount; ++i)
        values.push_back(stream.ReceiveNext<NetValue>());
    std::string error;
    // received_ serves as the base for fields this tick leaves out. It moves on in TakeState
    // alone, after the whole tick has been accepted, so a tick that breaks off halfway leaves no
    // mixed state behind.
    auto s = player_state::Read(values, received_, error);
    if (!s) {
        refusals_.Refuse(world, "Player state of '" + name() + "' from player " +
                                    std::to_string(info.sender.ID),
                         error);
        return;
    }
    TakeState(*s);
}

// Sets targets and names but moves nothing itself; UpdateCopy eases towards them and switches
// clips and weapon on later frames. received_ must be kept whole, as the next tick is read against
// it.
void PlayerNetworkController::TakeState(const PlayerState& s) {
    received_ = s;
    correctPlayerPos = s.position;
    correctPlayerRot = s.rotation;
    PlayerName = s.name;
    lookTargetPos = s.lookPosition;
    lookTargetRot = s.lookRotation;
    playerTeam = s.team;
    currentAnimation = s.currentAnimation;
    blendedAnimation = s.blendedAnimation;
    currentWeaponName = s.weapon;
    animType = s.animType;
    copyProtected_ = s.spawnProtected;
}

void PlayerNetworkController::OnPlayerDisconnected(const NetworkPlayer& player) {
    // A copy whose owner has gone for good goes too, even when the service's removal of the
    // owner's objects is not heard (a room that keeps leavers' objects).
    NetworkView* view = View();
    if (remote_ && view && !player.isInactive && player.ID == view->ownerId())
        GetWorld().Destroy(gameObject());
}

// ---------------------------------------------------------------- calls

void PlayerNetworkController::ISpawned() {
    // The wave spectators hear of it once their manager exists; nothing else listens.
}

// Runs on the other clients when the owner fires. The checks go from who sent it, to which
// message, to the number it carries; a report that fails one is counted and dropped before any
// weapon hears of it.
void PlayerNetworkController::SyncWeaponsRPC(std::string functionName, float Value,
                                             const NetworkMessageInfo& info) {
    World& world = GetWorld();
    const std::string what = "Shot report from player " + std::to_string(info.sender.ID);
    if (NetworkView* view = View(); view && info.sender.ID != view->ownerId())
        return refusals_.Refuse(world, what, "the sender does not own this player");
    // SendMessage calls by name, so without this list a sender could choose any handler on the
    // weapon object. The log line quotes at most 32 characters of the refused name.
    if (std::find(kShotMessages.begin(), kShotMessages.end(), functionName) ==
        kShotMessages.end())
        return refusals_.Refuse(world, what, "no weapon answers \"" + functionName.substr(0, 32) + "\"");
    // Has to come before the pellet range: comparisons with NaN are false, so NaN would pass both
    // halves of the test below.
    if (!std::isfinite(Value))
        return refusals_.Refuse(world, what, "the value is not finite");
    if (functionName == "syncShotGun" && (Value < 1 || Value > kMaxPellets))
        return refusals_.Refuse(world, what, "a pellet count outside 1.." + std::to_string(kMaxPellets));
    // Until ShowWeapon has matched a weapon there is no one to pass the shot to, and the report is
    // dropped without being counted as refused.
    if (GameObject* weapon = currentActiveWeapon.Get()) weapon->SendMessage(functionName, Value);
}

// Goes out from the owner's side alone, and just while in a room with a valid view; otherwise the
// shot stays local without an error. The name must be one of kShotMessages, or the receivers
// refuse it.
void PlayerNetworkController::SendShot(const std::string& functionName, float value) {
    NetworkView* view = View();
    Network* net = Network::Find(GetWorld());
    if (remote_ || !view || view->viewID() == 0 || !net || !net->inRoom()) return;
    view->RPC("SyncWeaponsRPC", RpcTarget::Others, functionName, value);
}

void PlayerNetworkController::syncMachineGun(float errorAngle) {
    SendShot("syncMachineGun", errorAngle);
}
// Clamped to the range the receivers accept, so a count of 40 goes out as 32 and 0 as 1 instead of
// being refused there.
void PlayerNetworkController::syncShotGun(int fractions) {
    SendShot("syncShotGun", static_cast<float>(std::clamp(fractions, 1, kMaxPellets)));
}
void PlayerNetworkController::syncGrenadeLauncher(float initialSpeed) {
    SendShot("syncGrenadeLauncher", initialSpeed);
}
// The call has a fixed signature with one number, so the knife sends 0 to fill it.
void PlayerNetworkController::syncKnife() {
    SendShot("syncKnife", 0);
}

// ---------------------------------------------------------------- scene logic

void PlayerNetworkController::SetOnVehicle() {
    if (auto* c = GetComponent<Collider>()) c->SetEnabled(false);
    if (MeshRenderer* r = ModelRenderer.Get()) r->SetEnabled(false);
    for (auto& o : objectsToShiftOnEnterExitVehicle)
        if (GameObject* go = o.Get()) go->SetActive(false);
}

// Undoes SetOnVehicle. The position is set before the collider comes back, so the player does not
// collide at the place it is leaving.
void PlayerNetworkController::TeleportPosition(Vector3 newPos) {
    transform().SetPosition(newPos);
    if (auto* c = GetComponent<Collider>()) c->SetEnabled(true);
    if (MeshRenderer* r = ModelRenderer.Get()) r->SetEnabled(true);
    for (auto& o : objectsToShiftOnEnterExitVehicle)
        if (GameObject* go = o.Get()) go->SetActive(true);
}

void PlayerNetworkController::ReDeactivatePlayerObjects() {
    if (remote_) return;
    SetUpOwner();
}

}  // namespace vx::game
