// PlayerNetworkController: splits a player object into the owner's first-person player and
// everybody else's remote copy: strips what each side does not need, streams the owner's state
// and makes copies follow it, runs spawn protection, and reports the owner's shots to copies.
#pragma once

#include <string>
#include <vector>

#include "PlayerState.h"
#include "RefusalLog.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/net/RpcTable.h"

namespace vx {
class Animation;
class Collider;
class MeshRenderer;
class NetworkView;
}  // namespace vx

namespace vx::game {

class AnimationSpeed;
class PlayerHealth;

class PlayerNetworkController : public Component {
public:
    static constexpr float kSpawnProtectionSeconds = 5;
    static constexpr float kFollowRate = 8;  // per second: how fast a copy closes on the stream
    // Pellets a shotgun report may name; more is not a shot any weapon makes.
    static constexpr int kMaxPellets = 32;
    static constexpr std::string_view kSpawnNotice =
        "<size=32><color=yelow>>SPAWN PROTECTION ACTIVE</color></size>";

    // --- configuration ---
    Ref<Transform> lookTarget;          // absent: the motor's camera holder
    Ref<Transform> thirdPersonWeapons;  // children named like the weapons
    Ref<Transform> shoulderR, shoulderL;
    Ref<Animation> animation;  // the third-person model's clips; absent: found under the body
    Ref<AnimationSpeed> animationSpeed;
    std::vector<Ref<GameObject>> localObjectsToDeactivate;
    // Components as "Type" or "Child/Path:Type", as a network view names what it observes.
    std::vector<std::string> localScriptsToDeactivate;
    std::vector<Ref<GameObject>> remoteObjectsToDeactivate;
    std::vector<std::string> remoteScriptsToDeactivate;
    Ref<MeshRenderer> ModelRenderer;

    // --- run-time state ---
    bool IsSpawnProtected = true;
    float SpawnProtectionTimer = kSpawnProtectionSeconds;  // seconds, on the owner
    Vector3 correctPlayerPos{0, -100, 0};
    Quaternion correctPlayerRot = math::Identity();
    std::string PlayerName;
    Vector3 lookTargetPos{0};
    Quaternion lookTargetRot = math::Identity();
    std::string playerTeam;
    std::string currentAnimation, blendedAnimation, currentWeaponName, animType;
    std::string MovementAnimation, currentBlendedAnimation;
    std::vector<std::string> mixedAnimations;
    std::string prevWeap;
    Ref<GameObject> currentActiveWeapon;
    std::vector<Ref<GameObject>> objectsToShiftOnEnterExitVehicle;
    std::vector<Ref<Collider>> ProtectionColliders;

    // The object is another client's copy of its player.
    bool isRemote() const { return remote_; }
    // Refused stream ticks and shot reports, for tests.
    int refusedInput() const { return refusals_.refused(); }

    // Remote calls.
    static void DescribeRpcs(RpcTable& table);
    void ISpawned();
    void SyncWeaponsRPC(std::string functionName, float Value, const NetworkMessageInfo& info);

    // The owner's weapon reports its shot to the copies.
    void syncMachineGun(float errorAngle);
    void syncShotGun(int fractions);
    void syncGrenadeLauncher(float initialSpeed);
    void syncKnife();

    void SetOnVehicle();
    void TeleportPosition(Vector3 newPos);
    void ReDeactivatePlayerObjects();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnGUI() override;
    void OnSerializeNetworkView(NetworkStream& stream, const NetworkMessageInfo& info) override;
    void OnPlayerDisconnected(const NetworkPlayer& player) override;

private:
    void SetUpOwner();
    void SetUpCopy();
    void TakeProtectionWalls();
    void UpdateOwner(float dt);
    void UpdateCopy(float dt);
    void FollowTeam();
    void PlayBodyClip();
    void PlayHandsClip();
    void ShowWeapon();
    void SendShot(const std::string& functionName, float value);
    PlayerState OwnerState() const;
    void TakeState(const PlayerState& s);
    void DestroyScripts(const std::vector<std::string>& entries);
    Animation* Clips();
    PlayerHealth* Health() const;
    NetworkView* View() const;

    bool remote_ = false;
    std::string mode_;  // the room's game mode, fixed for the object's life
    double createdAt_ = 0;  // game seconds, for the copy's protection limit
    bool copyProtected_ = true;  // what the owner last said
    player_state::StreamMemory sent_;
    PlayerState received_;
    RefusalLog refusals_;
};

}  // namespace vx::game
