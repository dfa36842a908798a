// RegisterWeaponComponents: weapon tuning comes from the weapon table; templates set the rest.
#include "RegisterWeaponComponents.h"

#include "Bullet.h"
#include "ExplosionDamage.h"
#include "HitBox.h"
#include "Projectile.h"
#include "RegisterDamageComponents.h"
#include "WeaponManager.h"
#include "WeaponScript.h"
#include "platform/engine/ComponentRegistry.h"

namespace vx {
// Ties the names used in templates to the members of the weapon and hit components, and the
// gunType values to their text. RegisterWeaponComponents does its work once per registry, with
// WeaponScript as the mark that it has run, and finishes with the damage components.
template <>
struct EnumNames<game::gunType> {
    // A new gunType value needs a row here and the array size raised with it; a size larger than
    // the rows would leave an entry with an empty name.
    static constexpr std::array<std::pair<game::gunType, std::string_view>, 4> values{{
        {game::gunType::MACHINE_GUN, "MACHINE_GUN"},
        {game::gunType::GRENADE_LAUNCHER, "GRENADE_LAUNCHER"},
        {game::gunType::SHOTGUN, "SHOTGUN"},
        {game::gunType::KNIFE, "KNIFE"},
    }};
};
}  // namespace vx

namespace vx::game {

void RegisterWeaponComponents(ComponentRegistry& r) {
    if (r.Find("WeaponScript")) return;  // a second call must not rebind the fields
    r.Register<WeaponScript>("WeaponScript")
        .Field("GunType", &WeaponScript::GunType)
        .Field("weaponName", &WeaponScript::weaponName)
        .Field("singleFire", &WeaponScript::singleFire)
        .Field("Recoil", &WeaponScript::Recoil)
        .Field("firePoint", &WeaponScript::firePoint);
    // The order of allWeapons is the slot order, and index is the slot that Awake takes out first.
    // buildFromTable counts only while allWeapons is empty.
    r.Register<WeaponManager>("WeaponManager")
        .Field("allWeapons", &WeaponManager::allWeapons)
        .Field("index", &WeaponManager::index)
        .Field("SwitchTime", &WeaponManager::SwitchTime)
        .Field("takeInAudio", &WeaponManager::takeInAudio)
        .Field("buildFromTable", &WeaponManager::buildFromTable);
    r.Register<Bullet>("Bullet")
        .Field("AIDamageMin", &Bullet::AIDamageMin)
        .Field("HeadShotDamageMin", &Bullet::HeadShotDamageMin)
        .Field("BulletDamageMin", &Bullet::BulletDamageMin)
        .Field("speed", &Bullet::speed)
        .Field("life", &Bullet::life)
        .Field("impactForce", &Bullet::impactForce)
        .Field("impactHoles", &Bullet::impactHoles)
        .Field("impactObjects", &Bullet::impactObjects);
    // isRemote, contact and rotation are left out: they belong to one flight, not to the template.
    r.Register<Projectile>("Projectile")
        .Field("explosion", &Projectile::explosion)
        .Field("destroyDelay", &Projectile::destroyDelay)
        .Field("timeOut", &Projectile::timeOut)
        .Field("objectsToDestroy", &Projectile::objectsToDestroy);
    r.Register<ExplosionDamage>("ExplosionDamage")
        .Field("explosionRadius", &ExplosionDamage::explosionRadius)
        .Field("explosionPower", &ExplosionDamage::explosionPower)
        .Field("explosionDamage", &ExplosionDamage::explosionDamage)
        .Field("explosionTimeout", &ExplosionDamage::explosionTimeout);
    r.Register<HitBox>("HitBox")
        .Field("maxDamage", &HitBox::maxDamage)
        .Field("playerDamage", &HitBox::playerDamage);
    // It has its own guard, so damage components registered earlier on their own are not bound
    // again.
    RegisterDamageComponents(r);
}

}  // namespace vx::game
