// Projectile: one explosion per grenade, whichever of contact and timer comes first.
#include "Projectile.h"

#include "ExplosionDamage.h"
#include "platform/engine/World.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace vx::game {

// Flies a grenade along its velocity and explodes it once. Start launches a single timer and
// OnCollisionEnter reports contacts; both lead to Kill(), where exploded_ turns away the later
// call. With destroyDelay 0 and timeOut 3 a contact explodes it at once, or the timer does after
// three seconds; with destroyDelay 2 a contact just records its point and rotation.
void Projectile::Start() { StartSequence(KillAfter(destroyDelay > 0 ? destroyDelay : timeOut)); }

Sequence Projectile::KillAfter(double seconds) {
    co_await Wait(seconds);
    Kill();
}

void Projectile::FixedUpdate() {
    Rigidbody* body = GetComponent<Rigidbody>();
    // A velocity near zero gives no direction to look along, so a resting grenade keeps its last
    // heading.
    if (body && math::Magnitude(body->velocity()) > 1e-4f)
        transform().SetRotation(math::LookRotation(body->velocity()));
}

void Projectile::OnCollisionEnter(const Collision& collision) {
    if (collision.contacts.empty()) return;
    contact = collision.contacts.front().point;
    // Kill() spawns the explosion with this rotation; without a contact it stays identity.
    rotation = math::FromToRotation(math::Up(), collision.contacts.front().normal);
    if (destroyDelay <= 0) Kill();
}

void Projectile::Kill() {
    if (exploded_) return;
    exploded_ = true;
    World& world = GetWorld();
    if (explosion) {
        GameObject* made =
            world.resources().Instantiate(explosion.path, transform().position(), rotation);
        if (made)
            if (auto* e = made->GetComponent<ExplosionDamage>()) e->isRemote = isRemote;
    }
    if (auto* trail = GetComponentInChildren<ParticleSystem>()) trail->Stop();
    // Trails and effects stay in the scene to fade on their own.
    while (transform().childCount() > 0) transform().GetChild(0).SetParent(nullptr);
    world.Destroy(gameObject());
    for (auto& o : objectsToDestroy)
        if (o) world.Destroy(*o);
}

}  // namespace vx::game
