// PlayerDamage: a player's health on its owner and on every copy: damage by remote call, death
// decided once on the victim's own client, the corpse, deaths and kills counted, fall damage,
// hit boxes on copies, the hit marker and the owner's camera shake.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "HitBoxes.h"
#include "WeaponMatch.h"
#include "game/player/FallDamageReceiver.h"
#include "game/player/PlayerHealth.h"
#include "game/player/RefusalLog.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/Math.h"
#include "platform/net/RpcTable.h"

namespace vx::game {

class PlayerDamage : public Component,
                     public IPlayerDamage,
                     public FallDamageReceiver,
                     public PlayerHealth {
public:
    // No weapon, fall or explosion deals more in one call; more is not a hit.
    static constexpr float kMaxDamage = 1000;
    static constexpr double kDestroyDelay = 0.2;  // seconds from death to the object's removal

    // --- configuration ---
    float hp = 100;
    TemplateRef ragdoll;  // absent: a bare corpse that still counts down the respawn
    Texture hitMarkTexture;
    std::vector<HitBoxes> hitBoxes;  // empty: the body's solid colliders, without bonus

    // --- run-time state ---
    float currentHp = 100;
    bool weKilled = false;
    bool disableDamage = false;
    float fadeValue = 0;
    std::optional<Quaternion> camRot;
    Quaternion camDefaultRotation = math::Identity();
    Ref<GameObject> networkObject;

    // Refused remote calls, for tests.
    int refusedInput() const { return refusals_.refused(); }

    static void DescribeRpcs(RpcTable& table);
    static void DescribeMessages(MessageTable& table);

    // The local player's shot hit this copy (a hit box, with its bonus).
    void TotalDamage(float damage) override;
    // A bot hit this player.
    void ICEDoDamage(float damage) override;
    // The motor's hard landing; only the owner's counts.
    void ApplyFallDamage(float damage) override;
    // The named message of a team change, on the local player.
    void SwapTeams();

    // Remote calls.
    void DoDamage(float damage, NetworkPlayer damager, const NetworkMessageInfo& info);
    void AiDoDamage(float damage, const NetworkMessageInfo& info);
    void DoSwapTeams(const NetworkMessageInfo& info);
    // The victim's client tells everyone its player died and who killed it (0: nobody).
    void KilledBy(int killer, const NetworkMessageInfo& info);

    // PlayerHealth.
    void SetDamageDisabled(bool disabled) override { disableDamage = disabled; }
    bool DamageDisabled() const override { return disableDamage; }
    std::vector<GameObject*> HitBoxObjects() const override;
    float MaxHealth() const override { return hp; }
    float Health() const override { return currentHp; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnGUI() override;

private:
    bool IsOwner() const;
    bool SpawnProtected() const;
    bool WaveSurvival() const;
    // Why `damage` is no damage, or null when it is.
    static const char* BadAmount(float damage);
    void SendDamage(float damage);
    void Hurt();
    void Die(int killer, const char* cause);
    void ShowDeath(bool own);
    void CreditKill();
    void SetUpHitBoxes();
    Sequence CameraShake();
    Sequence DestroyLater();

    RefusalLog refusals_;
    bool owner_ = true;   // the role is fixed when the object is made
    Ref<Component> hud_;  // the IDamageHud, looked up once: OnGUI runs every frame
};

}  // namespace vx::game
