// WeaponScript: one first-person weapon: its kind and tuning, ammunition, aiming, firing,
// reloads, recoil and sway, driven by the local player's input.
#pragma once

#include <optional>
#include <string>

#include "WeaponRecords.h"
#include "platform/engine/Component.h"
#include "platform/media/ParticleSystem.h"
#include "platform/render/Camera.h"

namespace vx {
class CharacterController;
class Camera;
class AudioSource;
}

namespace vx::game {

class FPScontroller;
class FPSMouseLook;
struct WeaponRow;

class WeaponScript : public Component {
public:
    // --- configuration ---
    gunType GunType = gunType::MACHINE_GUN;
    std::string weaponName;
    bool singleFire = false;
    bool Recoil = false;
    Ref<Transform> firePoint;  // absent: the weapon's own transform
    AimVariables Aim;
    MachineGun machineGun;
    shotGun ShotGun;
    GrenadeLauncher grenadeLauncher;
    Knife knife;
    RotationReal RotRealism;
    SmoothMov SmoothMovement;
    cameraRecoil CameraRecoil;
    Ref<ParticleSystem> smoke;  // the shotgun's barrel smoke, optional
    float damageBonus = 0;      // added to every bullet this weapon makes
    int bulletSpeed = 0;        // units per second; 0 keeps the bullet template's

    // --- run-time state ---
    bool aimed = false, fire = false, canAim = false, canFire = false;
    bool isReload = false, noBullets = false, inSight = false;
    float errorAngle = 3;       // degrees
    double nextFireTime = 0;    // game seconds
    double lastShot = -10;      // game seconds
    float defaultFov = 60, currentFov = 60;
    Vector3 defaultPosition{0}, currentPosition{0};
    Quaternion camDefaultRotation = math::Identity();
    std::optional<Quaternion> camPos;

    static void DescribeMessages(MessageTable& t);

    // Takes a weapon table row: kind, name, records and bonuses.
    void ApplyRow(const WeaponRow& row);

    void Awake() override;
    void Start() override;
    void Update() override;

    void selectWeapon();
    void deselectWeapon();
    bool autoFire() const;
    void SetAutoFire(bool on);
    // The aim point: what the camera's centre ray meets within 300, else 100 ahead.
    Vector3 GetCenterOfScreen() const;

    // The spare ammunition of the weapon's own kind (0 for the launcher and the knife).
    int SpareAmmo() const;

    // --- one step of each kind, public for the manager, the pick-ups and tests ---
    void FireMachineGun();
    void FireShotGun();
    void FireGrenadeLauncher();
    void PressReload();

private:
    // Set-up and frame steps.
    void InSightTest();
    void Aiming(float dt);
    void RotationSway(float dt);
    void PositionSway(float dt);
    void KindStep();
    void ReadInput();
    void SetCanRun();
    void MuzzleFlashOff();
    // The held-fire scheme shared by the three firearms.
    template <class Shot>
    void HeldFire(int ammo, float rate, Shot&& shot);

    // Timed sequences.
    Sequence machineGunOneShot();
    Sequence machineGunMuzzleFlash();
    Sequence machineGunCameraRecoil();
    Sequence shotGunOneShot();
    Sequence shotGunSmokeEffect();
    Sequence shotGunCameraRecoil();
    Sequence grenadeLauncherOneShot();
    Sequence grenadeLauncherReload();
    Sequence knifeOneShot();
    Sequence AutoReloadAfterEmpty();

    // What the two magazine weapons' reloads differ in: where the rounds are, the time and
    // sound, and whether aiming is refused from the start (the shotgun's frame step does it).
    struct Magazine {
        int* left;
        int* reserve;
        const int* perClip;
        const float* reloadTime;
        const AudioClip* sound;
        bool dropAimAtStart;
    };
    // The magazine of this weapon's kind; none for the launcher and the knife.
    std::optional<Magazine> MagazineOfKind();
    Sequence Reload(Magazine m);

    // Shared pieces of the sequences.
    Transform& FirePoint();
    GameObject* PlayerRoot() const;
    GameObject* MakeBullet(const TemplateRef& bullet);
    void Kick();
    void PlayClip(const AudioClip& clip);
    void ReportShot(std::string_view kind, const Vector3& direction, int count);
    void ReportReload(int moved);
    double Now() const;

    Ref<FPScontroller> motor_;
    Ref<FPSMouseLook> mouseLook_;
    Ref<CharacterController> controller_;
    Ref<AudioSource> audio_;
    Ref<Transform> mainCameraT_;
    Ref<Camera> camera_;  // the one whose field of view aiming narrows
};

// Moves reserve into a magazine of `perClip`, as much as fits and the reserve holds.
void MoveReserve(int perClip, int& left, int& reserve);

}  // namespace vx::game
