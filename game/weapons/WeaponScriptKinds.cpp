// WeaponScript: the shotgun, the grenade launcher and the knife, and the pieces all kinds share.
#include "Bullet.h"
#include "Projectile.h"
#include "WeaponEvents.h"
#include "WeaponScript.h"
#include "game/player/FPSMouseLook.h"
#include "game/player/PlayerNetworkController.h"
#include "platform/engine/World.h"
#include "platform/media/AudioSource.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace vx::game {

namespace {

// A random point inside the unit sphere.
Vector3 InsideUnitSphere(Random& r) {
    // Draws from the cube around the sphere until a point falls inside. About 52% of draws pass
    // (pi/6), so two tries are usual, and the points are spread evenly through the volume instead
    // of crowding at the cube's corners.
    for (;;) {
        Vector3 p(r.Range(-1.0f, 1.0f), r.Range(-1.0f, 1.0f), r.Range(-1.0f, 1.0f));
        if (math::Magnitude(p) <= 1) return p;
    }
}

}  // namespace

// Takes one shell off bulletsLeft however many pellets it throws. It does not look at bulletsLeft
// or lastShot before firing, so whether a shot is due has to be settled before this starts.
Sequence WeaponScript::shotGunOneShot() {
    Transform& fp = FirePoint();
    Quaternion before = fp.rotation();
    Random& r = GetWorld().random();
    // Pellets spread around the weapon's own forward, not around the aim point.
    for (int i = 0; i < ShotGun.fractions; ++i) {
        // MakeBullet copies the fire point's rotation, so the fire point is turned anew for each
        // pellet. With errorAngle 3, a random point (0.5, -0.2, 0) gives the angles (1.5, -0.6,
        // 0).
        fp.SetRotation(math::Euler(InsideUnitSphere(r) * ShotGun.errorAngle) *
                       transform().rotation());
        MakeBullet(ShotGun.bullet);
    }
    // Nothing waits between saving the rotation and putting it back, so no other sequence sees the
    // fire point turned to a pellet's direction.
    fp.SetRotation(before);
    lastShot = Now();
    PlayClip(ShotGun.fireSound);
    --ShotGun.bulletsLeft;
    ReportShot("pellets", transform().forward(), ShotGun.fractions);
    StartSequence(shotGunSmokeEffect());
    if (Recoil) {
        StartSequence(shotGunCameraRecoil());
        Kick();
    }
    // Awaited, unlike the smoke and the recoil, so after the last shell this sequence ends only
    // when the automatic reload has. With no spare clips the gun stays empty.
    if (ShotGun.clips > 0 && ShotGun.bulletsLeft == 0) co_await AutoReloadAfterEmpty();
}

Sequence WeaponScript::shotGunSmokeEffect() {
    // Gives smoke one frame to be set before giving up on it; it is tested again after the wait
    // because it may be gone by then.
    if (!smoke) co_await NextFrame();
    if (!smoke) co_return;
    smoke->Play();
    co_await Wait(0.3);
    if (smoke) smoke->Stop();
}

Sequence WeaponScript::shotGunCameraRecoil() {
    Random& r = GetWorld().random();
    float s = CameraRecoil.shakeAmount;
    // With shakeAmount 6 the first angle falls between -9 and -6 and the second between 2 and 3.
    // After 0.1 seconds camPos returns to the default rotation.
    camPos = math::Euler(r.Range(-1.5f * s, -s), r.Range(s / 3, s * 0.5f), 0);
    co_await Wait(0.1);
    camPos = camDefaultRotation;
}

// The result points at the gun's live fields, so Reload writes straight into this weapon, and it
// must not outlive the weapon. Grenade launcher and knife get nullopt because they have no
// magazine to fill.
std::optional<WeaponScript::Magazine> WeaponScript::MagazineOfKind() {
    auto of = [](auto& gun, bool dropAimAtStart) {
        return Magazine{&gun.bulletsLeft, &gun.clips,       &gun.bulletsPerClip,
                        &gun.reloadTime,  &gun.reloadSound, dropAimAtStart};
    };
    if (GunType == gunType::MACHINE_GUN) return of(machineGun, true);
    if (GunType == gunType::SHOTGUN) return of(ShotGun, false);
    return std::nullopt;
}

// Holds isReload for the whole reloadTime and moves the bullets only at its end. Both guns drop
// their aim at once, but only the machine gun, through dropAimAtStart, is also barred from aiming
// again until the reload is over.
Sequence WeaponScript::Reload(Magazine m) {
    aimed = false;
    isReload = true;
    if (m.dropAimAtStart) canAim = false;
    PlayClip(*m.sound);
    co_await Wait(*m.reloadTime);
    // Read after the wait, so the reported difference is exactly what MoveReserve added, even if
    // the count changed during the reload.
    int before = *m.left;
    MoveReserve(*m.perClip, *m.left, *m.reserve);
    noBullets = false;
    canAim = true;
    isReload = false;
    SetCanRun();
    ReportReload(*m.left - before);
}

// With a shotDelay, recoil and reload start at the press and the grenade leaves later. Without one
// the grenade leaves first, and the reload follows only if another grenade remains.
Sequence WeaponScript::grenadeLauncherOneShot() {
    GrenadeLauncher& g = grenadeLauncher;
    if (g.ammoCount <= 0) co_return;
    // The grenade is taken when the shot starts, so held fire during a throw delay cannot
    // start more launches than there are grenades.
    --g.ammoCount;
    auto trigger = [this] {
        if (Recoil) {
            Kick();
            StartSequence(shotGunCameraRecoil());
        }
    };
    if (g.shotDelay > 0) {
        trigger();
        // Not awaited, so it runs beside the delay: with shotDelay 0.3, waitBeforeReload 0.5 and
        // reloadTime 2, the grenade leaves at 0.3 and isReload clears at 2.5.
        StartSequence(grenadeLauncherReload());
        co_await Wait(g.shotDelay);
    }
    ReportShot("grenade", transform().forward(), 1);
    Transform& fp = FirePoint();
    GameObject* made = GetWorld().resources().Instantiate(g.projectile.path, fp.position(),
                                                           fp.rotation());
    if (made) {
        if (auto* p = made->GetComponent<Projectile>()) p->isRemote = false;
        if (auto* body = made->GetComponent<Rigidbody>())
            body->SetVelocity(transform().TransformDirection(Vector3(0, 0, float(g.initialSpeed))));
        // The grenade appears at the fire point, close to the player's own colliders, so each pair
        // of the two sets is excluded; otherwise it could hit its own shooter on the way out.
        Physics* physics = GetWorld().GetSubsystem<Physics>();
        GameObject* root = PlayerRoot();
        if (physics && root)
            for (auto* mine : made->GetComponentsInChildren<Collider>())
                for (auto* own : root->GetComponentsInChildren<Collider>(true))
                    physics->IgnoreCollision(*mine, *own);
    }
    lastShot = Now();
    PlayClip(g.fireSound);
    if (g.shotDelay == 0) {
        trigger();
        if (g.ammoCount > 0) StartSequence(grenadeLauncherReload());
    }
}

// Moves no ammunition, since grenadeLauncherOneShot has already taken the grenade; this is the
// pause, the sound and the isReload flag.
Sequence WeaponScript::grenadeLauncherReload() {
    isReload = true;
    co_await Wait(grenadeLauncher.waitBeforeReload);
    aimed = false;
    PlayClip(grenadeLauncher.reloadSound);
    co_await Wait(grenadeLauncher.reloadTime);
    isReload = false;
}

Sequence WeaponScript::knifeOneShot() {
    // The comparison is strict: with lastShot 10 and fireRate 0.5, a press at 10.5 is ignored and
    // one at 10.6 strikes.
    if (!(Now() > lastShot + knife.fireRate)) co_return;
    // Taken at the swing, so a second press inside the delay does not strike twice.
    lastShot = Now();
    Transform& fp = FirePoint();
    fp.LookAt(GetCenterOfScreen());
    PlayClip(knife.fireSound);
    ReportShot("knife", fp.forward(), 1);
    if (knife.delayTime > 0) co_await Wait(knife.delayTime);
    MakeBullet(knife.bullet);
    // Counts the pause again from the strike: a swing at 10 with delayTime 0.2 and fireRate 0.5
    // allows the next one after 10.7, not 10.5.
    lastShot = Now();
}

Transform& WeaponScript::FirePoint() { return firePoint ? *firePoint : transform(); }

GameObject* WeaponScript::PlayerRoot() const { return &transform().root().gameObject(); }

// Returns null for an empty template or a failed instantiation. The damage bonus is added to this
// instance on top of the template's own values.
GameObject* WeaponScript::MakeBullet(const TemplateRef& bullet) {
    if (!bullet) return nullptr;
    Transform& fp = FirePoint();
    GameObject* made = GetWorld().resources().Instantiate(bullet.path, fp.position(), fp.rotation());
    if (!made) return nullptr;
    if (auto* b = made->GetComponent<Bullet>()) {
        b->doDamage = true;
        b->shooter = PlayerRoot();
        b->BulletDamageMin += damageBonus;
        b->AIDamageMin += damageBonus;
        if (bulletSpeed > 0) b->speed = bulletSpeed;
    }
    return made;
}

void WeaponScript::Kick() {
    if (mouseLook_) mouseLook_->Recoil(CameraRecoil.recoilPower);
}

void WeaponScript::PlayClip(const AudioClip& clip) {
    if (audio_ && clip) audio_->PlayOneShot(clip);
}

void WeaponScript::ReportShot(std::string_view kind, const Vector3& direction, int count) {
    // The copies of this player on the other clients replay the shot harmlessly.
    if (GameObject* root = PlayerRoot())
        if (auto* net = root->GetComponent<PlayerNetworkController>()) {
            // Any kind without a branch is sent as machine gun fire, so a new kind needs its own
            // branch here.
            if (kind == "pellets") net->syncShotGun(count);
            else if (kind == "grenade") net->syncGrenadeLauncher(float(grenadeLauncher.initialSpeed));
            else if (kind == "knife") net->syncKnife();
            else net->syncMachineGun(errorAngle);
        }
    ReportWeaponEvent(GetWorld(), PlayerRoot(), "shot",
                      {{"weapon", weaponName},
                       {"kind", std::string(kind)},
                       {"origin", FirePoint().position()},
                       {"direction", direction},
                       {"count", count},
                       {"error_angle", errorAngle}});
}

void WeaponScript::ReportReload(int moved) {
    // Expects the magazine to be filled already. Two branches are enough because MagazineOfKind
    // gives only these two kinds a magazine.
    int left = GunType == gunType::SHOTGUN ? ShotGun.bulletsLeft : machineGun.bulletsLeft;
    ReportWeaponEvent(GetWorld(), PlayerRoot(), "reload",
                      {{"weapon", weaponName}, {"moved", moved}, {"left", left},
                       {"reserve", SpareAmmo()}});
}

double WeaponScript::Now() const { return GetWorld().time().time; }

}  // namespace vx::game
