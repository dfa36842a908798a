// WeaponScript: set-up, the frame update, input, aiming, sway and the machine gun.
#include "WeaponScript.h"

#include <cmath>

#include "Bullet.h"
#include "WeaponEvents.h"
#include "WeaponTable.h"
#include "game/common/GameKeys.h"
#include "game/player/FPSMouseLook.h"
#include "game/player/FPScontroller.h"
#include "platform/engine/World.h"
#include "platform/media/AudioSource.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace vx::game {

// Tops a magazine up from the reserve and leaves the total of the two unchanged. With 40 per
// magazine, 10 left and 100 in reserve, 30 move, giving 40 and 70; with only 15 in reserve all of
// them move, giving 25 and 0. A negative or empty reserve changes nothing.
void MoveReserve(int perClip, int& left, int& reserve) {
    if (reserve <= 0) return;
    int need = perClip - left;
    if (need < reserve) {
        reserve -= need;
        left += need;
    } else {
        left += reserve;
        reserve = 0;
    }
}

void WeaponScript::DescribeMessages(MessageTable& t) {
    t.Add("selectWeapon", &WeaponScript::selectWeapon);
    t.Add("deselectWeapon", &WeaponScript::deselectWeapon);
}

// Replaces whole records, so a value set earlier inside one of them, such as the machine gun's
// muzzleFlash, gives way to the row's. Sway settings, smoke and firePoint are not in this copy and
// keep their values. Magazines are filled later, in Start, from the bulletsPerClip taken here.
void WeaponScript::ApplyRow(const WeaponRow& row) {
    GunType = row.GunType;
    weaponName = row.weaponName;
    singleFire = row.singleFire;
    Recoil = row.Recoil;
    machineGun = row.machineGun;
    ShotGun = row.ShotGun;
    grenadeLauncher = row.grenadeLauncher;
    knife = row.knife;
    Aim = row.Aim;
    CameraRecoil = row.CameraRecoil;
    damageBonus = row.damageBonus;
    bulletSpeed = row.bulletSpeed;
    errorAngle = machineGun.NoAimErrorAngle;
}

void WeaponScript::Awake() {
    motor_ = GetComponentInParent<FPScontroller>();
    GameObject* root = PlayerRoot();
    if (root) {
        controller_ = root->GetComponent<CharacterController>();
        // Picks the look component that turns on the vertical axis; if several match, the last one
        // found is kept.
        for (auto* look : root->GetComponentsInChildren<FPSMouseLook>(true))
            if (look->axes == RotationAxes::MouseY) mouseLook_ = look;
    }
    audio_ = GetComponent<AudioSource>();
}

void WeaponScript::Start() {
    // The camera the weapon hangs under aims it; a weapon held by no camera takes the main one.
    Camera* cam = GetComponentInParent<Camera>();
    if (!cam) cam = Camera::main(GetWorld());
    if (cam) {
        defaultFov = cam->fieldOfView;
        camDefaultRotation = cam->transform().localRotation();
        mainCameraT_ = &cam->transform();
        camera_ = cam;
    }
    // The local position at this moment becomes the unaimed rest position that Aiming returns to,
    // so the weapon must be placed before Start runs.
    defaultPosition = currentPosition = transform().localPosition();
    currentFov = defaultFov;
    switch (GunType) {
        case gunType::MACHINE_GUN:
            machineGun.bulletsLeft = machineGun.bulletsPerClip;
            MuzzleFlashOff();
            canFire = canAim = true;
            break;
        // The launcher has no magazine to fill; its ammoCount stays as configured.
        case gunType::GRENADE_LAUNCHER: canFire = canAim = true; break;
        case gunType::SHOTGUN:
            ShotGun.bulletsLeft = ShotGun.bulletsPerClip;
            if (smoke) smoke->Stop();
            canFire = canAim = true;
            break;
        case gunType::KNIFE:
            canFire = true;
            canAim = false;
            break;
    }
}

// The order matters: KindStep acts on the `fire` flag that ReadInput set in the previous frame,
// and Aiming likewise uses the previous frame's `aimed`. While time is all but stopped, everything
// after the sight test is skipped, so input is ignored too.
void WeaponScript::Update() {
    InSightTest();
    World& world = GetWorld();
    if (world.time().timeScale < 0.01f) return;
    float dt = world.time().frameDeltaTime;
    Aiming(dt);
    RotationSway(dt);
    PositionSway(dt);
    // camPos is empty until the first recoil, so the camera's rotation is left alone until then.
    // Afterwards it holds either the kick or the default rotation, and the camera eases towards it
    // every frame.
    if (Recoil && camPos && mainCameraT_)
        mainCameraT_->SetLocalRotation(math::Slerp(mainCameraT_->localRotation(), *camPos,
                                                   dt * CameraRecoil.smooth));
    KindStep();
    if (motor_ && motor_->Running) aimed = false;
    ReadInput();
}

void WeaponScript::selectWeapon() {
    canFire = true;
    canAim = GunType != gunType::KNIFE;
    aimed = false;
}

void WeaponScript::deselectWeapon() { canFire = aimed = canAim = isReload = false; }

bool WeaponScript::autoFire() const {
    // The setting is stored as text, so a missing entry or any spelling other than "True" counts
    // as off.
    return GetWorld().prefs().GetString(keys::unprefixed::Autofire) == "True";
}

void WeaponScript::SetAutoFire(bool on) {
    GetWorld().prefs().SetString(keys::unprefixed::Autofire, on ? "True" : "False");
}

Vector3 WeaponScript::GetCenterOfScreen() const {
    // Without a camera the weapon's own transform gives the ray; without physics the result is the
    // point 100 ahead.
    const Transform* cam = mainCameraT_.Get();
    if (!cam) cam = &transform();
    Vector3 origin = cam->position(), forward = cam->forward();
    RaycastHit hit;
    Physics* physics = GetWorld().GetSubsystem<Physics>();
    if (physics && physics->Raycast(origin, forward, hit, 300)) return hit.point;
    return origin + forward * 100.0f;
}

int WeaponScript::SpareAmmo() const {
    if (GunType == gunType::MACHINE_GUN) return machineGun.clips;
    if (GunType == gunType::SHOTGUN) return ShotGun.clips;
    return 0;
}

// Tells auto-fire whether the view rests on a target. Only the collider the ray reports is
// compared with the motor's tags, and without a motor, camera or physics the answer stays false.
void WeaponScript::InSightTest() {
    inSight = false;
    Physics* physics = GetWorld().GetSubsystem<Physics>();
    const Transform* cam = mainCameraT_.Get();
    if (!physics || !cam || !motor_) return;
    RaycastHit hit;
    if (!physics->Raycast(cam->position(), cam->forward(), hit)) return;
    for (auto& tag : motor_->tagsToShoot)
        if (hit.collider->CompareTag(tag)) inSight = true;
}

void WeaponScript::Aiming(float dt) {
    bool running = motor_ && motor_->Running;
    if (!aimed || running) {
        currentFov = defaultFov;
        currentPosition = defaultPosition;
        // The error angle comes from the machine gun's record whatever the weapon's kind.
        errorAngle = machineGun.NoAimErrorAngle;
    } else {
        currentPosition = Aim.aimPosition;
        currentFov = static_cast<float>(Aim.toFov);
        errorAngle = machineGun.AimErrorAngle;
    }
    // A smoothTime of 5 and a frame of 0.02 s give a factor of 0.004 per frame. Zero or less snaps
    // straight to the target and avoids dividing by zero.
    float t = Aim.smoothTime > 0 ? dt / Aim.smoothTime : 1;
    transform().SetLocalPosition(math::Lerp(transform().localPosition(), currentPosition, t));
    if (Camera* cam = camera_.Get()) cam->fieldOfView = math::Lerp(cam->fieldOfView, currentFov, t);
}

void WeaponScript::RotationSway(float dt) {
    Input& in = GetWorld().input();
    float x = in.GetAxis("Mouse X"), y = in.GetAxis("Mouse Y");
    // Input of 0.1 or less counts as none, and the weapon then eases back to no rotation. An input
    // of 0.5 with an amplitude of 2 asks for 1 degree.
    float yaw = std::abs(x) > 0.1f ? x * RotRealism.RotationAmplitude : 0;
    float pitch = std::abs(y) > 0.1f ? -y * RotRealism.RotationAmplitude : 0;
    transform().SetLocalRotation(math::Slerp(transform().localRotation(),
                                             math::Euler(pitch, yaw, 0), dt * RotRealism.smooth));
}

void WeaponScript::PositionSway(float dt) {
    float v = controller_ ? controller_->velocity().y : 0;
    float f = GetWorld().input().GetAxis("Vertical");
    float m = SmoothMovement.maxAmount;
    // With maxAmount 0.5, vertical speed must pass 1.5 either way to count: rising pushes the
    // weapon down, falling pushes it up.
    float dy = v > m + 1 ? -m : v < -(m + 1) ? m : 0;
    float dz = math::Clamp(-f, -m, m);
    Vector3 p = transform().localPosition();
    // The offset is added to the current position, not to a rest position, so it would build up
    // frame after frame without the pull towards currentPosition in Aiming.
    transform().SetLocalPosition(math::Lerp(p, p + Vector3(0, dy, dz), dt * SmoothMovement.Smooth));
}

void WeaponScript::KindStep() {
    switch (GunType) {
        case gunType::MACHINE_GUN:
            if (fire && !isReload) {
                FireMachineGun();
            } else {
                SetCanRun();
                MuzzleFlashOff();
            }
            // Set again each frame, so the aim toggle in ReadInput stays refused for as long as
            // the reload lasts.
            if (isReload) canAim = false;
            break;
        case gunType::GRENADE_LAUNCHER:
            if (fire && !isReload) FireGrenadeLauncher();
            else SetCanRun();
            break;
        case gunType::SHOTGUN:
            if (fire && !isReload) FireShotGun();
            else SetCanRun();
            if (isReload) canAim = false;
            break;
        // The knife has no held-fire step; ReadInput starts its strike on a press.
        case gunType::KNIFE: break;
    }
}

void WeaponScript::ReadInput() {
    Input& in = GetWorld().input();
    if (in.GetMouseButtonDown(1) && canAim && !(motor_ && motor_->Running)) aimed = !aimed;
    // Auto-fire stands in for the held button only while a target is in sight, and not on
    // single-fire weapons.
    fire = in.GetMouseButton(0) || (autoFire() && inSight && canFire && !singleFire);
    bool pressShot = in.GetMouseButtonDown(0) && canFire && !isReload && singleFire;
    if (pressShot) {
        switch (GunType) {
            case gunType::MACHINE_GUN: StartSequence(machineGunOneShot()); break;
            case gunType::GRENADE_LAUNCHER:
                if (grenadeLauncher.ammoCount > 0) StartSequence(grenadeLauncherOneShot());
                break;
            case gunType::SHOTGUN:
                if (ShotGun.bulletsLeft > 0) StartSequence(shotGunOneShot());
                break;
            case gunType::KNIFE: StartSequence(knifeOneShot()); break;
        }
    } else if (GunType == gunType::MACHINE_GUN) {
        SetCanRun();
    }
    if (in.GetKeyDown(KeyCode::R)) PressReload();
}

void WeaponScript::PressReload() {
    // Launcher and knife report no spare ammunition, so they stop here. A full magazine is refused
    // below.
    if (isReload || SpareAmmo() <= 0) return;
    auto m = MagazineOfKind();
    if (m && *m->left != *m->perClip) StartSequence(Reload(*m));
}

void WeaponScript::SetCanRun() {
    if (motor_) motor_->canRun = true;
}

void WeaponScript::MuzzleFlashOff() {
    if (machineGun.muzzleFlash) machineGun.muzzleFlash->SetActive(false);
}

template <class Shot>
void WeaponScript::HeldFire(int ammo, float rate, Shot&& shot) {
    if (ammo <= 0) return;
    double now = Now();
    // After a pause longer than one interval, the due time is moved to one frame ago, so idle time
    // is not paid out as a burst. At time 10 with a 0.12 s frame and a rate of 0.05, shots fall
    // due at 9.88, 9.93 and 9.98, and the next waits for 10.03. The rate must be above zero for
    // the due time to advance.
    if (nextFireTime < now - rate) nextFireTime = now - GetWorld().time().frameDeltaTime;
    // Each shot takes its ammunition at once, so the loop never outruns the magazine.
    while (nextFireTime < now && shot()) nextFireTime += rate;
}

void WeaponScript::FireMachineGun() {
    HeldFire(machineGun.bulletsLeft, machineGun.fireRate, [this] {
        // Checked before each shot because one long frame can fire several.
        if (machineGun.bulletsLeft <= 0) return false;
        StartSequence(machineGunOneShot());
        return true;
    });
}

void WeaponScript::FireShotGun() {
    HeldFire(ShotGun.bulletsLeft, ShotGun.fireRate, [this] {
        if (ShotGun.bulletsLeft <= 0) return false;
        StartSequence(shotGunOneShot());
        return true;
    });
}

void WeaponScript::FireGrenadeLauncher() {
    if (!canFire) return;
    HeldFire(grenadeLauncher.ammoCount, grenadeLauncher.reloadTime, [this] {
        // canFire is read again for each launch, so a launch that clears it ends the loop.
        if (grenadeLauncher.ammoCount <= 0 || !canFire) return false;
        StartSequence(grenadeLauncherOneShot());
        return true;
    });
}

// Fires one round. The round is taken before the first wait, which HeldFire's loop relies on when
// it counts what is left.
Sequence WeaponScript::machineGunOneShot() {
    Transform& fp = FirePoint();
    Quaternion before = fp.rotation();
    // The owner's bullet flies exactly at the aim point; the error angle is for the others' copies.
    fp.LookAt(GetCenterOfScreen());
    // Read while the fire point still faces the aim point, since its rotation is put back below.
    Vector3 direction = fp.forward();
    MakeBullet(machineGun.bullet);
    // The fire point may be the weapon's own transform, and leaving it turned would turn the
    // weapon as well.
    fp.SetRotation(before);
    lastShot = Now();
    --machineGun.bulletsLeft;
    PlayClip(machineGun.fireSound);
    StartSequence(machineGunMuzzleFlash());
    if (Recoil) {
        Kick();
        StartSequence(machineGunCameraRecoil());
    }
    ReportShot("bullet", direction, 1);
    // Only the shot that empties the magazine gets here with zero left, and with no spare rounds
    // no reload is begun.
    if (machineGun.clips > 0 && machineGun.bulletsLeft == 0) co_await AutoReloadAfterEmpty();
}

Sequence WeaponScript::AutoReloadAfterEmpty() {
    noBullets = true;
    co_await Wait(1);
    auto m = MagazineOfKind();
    // The player may have started a reload during the one-second wait, so the flag is checked
    // again to avoid running two.
    if (!isReload && m) StartSequence(Reload(*m));
}

Sequence WeaponScript::machineGunMuzzleFlash() {
    GameObject* flash = machineGun.muzzleFlash.Get();
    if (!flash) co_return;
    float angle = static_cast<float>(GetWorld().random().Range(0, 359));
    // A random roll about the barrel axis makes successive flashes look different.
    flash->transform().SetLocalRotation(math::AngleAxis(angle, Vector3(-1, 0, 0)));
    flash->SetActive(true);
    co_await Wait(0.04);
    MuzzleFlashOff();
}

// Sets only the target rotation; Update does the turning. The kick stands for 0.05 s, about three
// frames at 60 per second, and with smooth at 3 each covers 5% of the remaining way, so roughly
// 14% of the kick is seen before the target returns to the default.
Sequence WeaponScript::machineGunCameraRecoil() {
    Random& r = GetWorld().random();
    float s = CameraRecoil.shakeAmount;
    camPos = math::Euler(r.Range(-s, 0.0f), r.Range(-s, s), 0);
    co_await Wait(0.05);
    camPos = camDefaultRotation;
}

}  // namespace vx::game
