// ExplosionDamage: each body is hurt and pushed once, however many colliders it has in reach.
#include "ExplosionDamage.h"

#include <algorithm>
#include <vector>

#include "HitBox.h"
#include "TeamRules.h"
#include "WeaponEvents.h"
#include "WeaponMatch.h"
#include "platform/engine/World.h"
#include "platform/media/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace vx::game {

namespace {

// Deals one explosion's damage and push, then removes the object. Start launches Explode, which
// fixes the centre, hurts, pushes, reports both counts and plays the effect. ApplyDamage groups
// the colliders in reach by body and lets the nearest one speak for each, while Push goes by rigid
// body. A root counts as a player when it has a hit box below it or a health component on it, and
// players are subject to the team rule.
bool IsPlayerObject(const GameObject& root) {
    for (auto* box : root.GetComponentsInChildren<HitBox>(true))
        if (box) return true;
    for (auto& c : root.components())
        if (dynamic_cast<IPlayerDamage*>(c.get())) return true;
    return false;
}

// What one hit counts against: the rigid body, else a player's root, else the collider alone.
const Object* BodyOf(Collider& c) {
    // The pointer serves as an identity to group by. A player with six hit boxes and no rigid body
    // gives the same root six times and is hurt once.
    if (Rigidbody* body = c.attachedRigidbody()) return body;
    GameObject& root = c.transform().root().gameObject();
    if (IsPlayerObject(root)) return &root;
    return &c;
}

}  // namespace

float ExplosionDamage::DamageAt(float distance, float radius, float damage) {
    // The share lost grows evenly with distance. For radius 5 and damage 100, distance 2 gives t =
    // 0.4 and 60 damage; the clamp keeps distances past the edge at 0 instead of going negative.
    float t = radius > 0 ? std::clamp(distance / radius, 0.0f, 1.0f) : (distance > 0 ? 1.0f : 0.0f);
    return (1 - t) * damage;
}

void ExplosionDamage::Start() {
    StartSequence(Explode());
}

Sequence ExplosionDamage::Explode() {
    Vector3 centre = transform().position();
    int damaged = ApplyDamage(centre);
    int pushed = Push(centre);
    ReportWeaponEvent(GetWorld(), nullptr, "explosion",
                      {{"where", centre},
                       {"radius", explosionRadius},
                       {"remote", isRemote},
                       {"damaged", damaged},
                       {"pushed", pushed}});
    if (auto* effect = GetComponent<ParticleSystem>()) {
        effect->Play();
        co_await Wait(0.5);
        effect->Stop();
    }
    // The timeout starts after the effect's half second, so by default the object goes about 2.5
    // seconds after the blast, or 2 without an effect.
    GetWorld().Destroy(gameObject(), explosionTimeout);
}

int ExplosionDamage::ApplyDamage(const Vector3& centre) {
    Physics* physics = GetWorld().GetSubsystem<Physics>();
    // A remote copy deals no damage, which keeps the same grenade from hurting once per client.
    // Push still runs for it.
    if (!physics || isRemote) return 0;
    // The collider nearest the centre stands for its body; bodies in the order the overlap
    // found them, so a replay hands out damage in the same order.
    struct Nearest {
        const Object* body;
        std::pair<Collider*, float> hit;
    };
    std::vector<Nearest> nearest;
    for (Collider* c : physics->OverlapSphere(centre, explosionRadius)) {
        // Measured to the collider's bounds and not its origin, so a large object is hurt by its
        // nearest side.
        float d = math::Distance(c->ClosestPointOnBounds(centre), centre);
        const Object* body = BodyOf(*c);
        auto it = std::find_if(nearest.begin(), nearest.end(),
                               [&](const Nearest& n) { return n.body == body; });
        // A body's first collider opens its entry and a nearer one replaces it: distances 3, 1 and
        // 2 leave 1.
        if (it == nearest.end())
            nearest.push_back({body, {c, d}});
        else if (d < it->hit.second)
            it->hit = {c, d};
    }
    IWeaponMatch* match = GetWorld().FindObjectOfType<IWeaponMatch>();
    GameObject* local = match ? match->LocalPlayer() : nullptr;
    std::string mode = match ? match->GameMode() : "";
    std::string localTeam = match && local ? match->PlayerTeam(*local) : "";
    int damaged = 0;
    for (auto& [body, hit] : nearest) {
        GameObject& root = hit.first->transform().root().gameObject();
        // The local player is skipped whatever the mode.
        if (&root == local) continue;
        float damage = DamageAt(hit.second, explosionRadius, explosionDamage);
        // Objects that are not players skip the team rule and take the damage.
        if (IsPlayerObject(root)) {
            std::string team = match ? match->PlayerTeam(root) : "";
            if (!ExplosionHurtsPlayer(mode, false, localTeam, team)) continue;
        }
        hit.first->gameObject().SendMessageUpwards("ApplyDamage", damage);
        // Counts the bodies that were sent damage, not health actually lost.
        ++damaged;
    }
    return damaged;
}

int ExplosionDamage::Push(const Vector3& centre) {
    Physics* physics = GetWorld().GetSubsystem<Physics>();
    if (!physics) return 0;
    std::vector<Rigidbody*> done;
    for (Collider* c : physics->OverlapSphere(centre, explosionRadius)) {
        Rigidbody* body = c->attachedRigidbody();
        // A body with several colliders would otherwise be pushed once for each of them.
        if (!body || std::find(done.begin(), done.end(), body) != done.end()) continue;
        done.push_back(body);
        body->AddExplosionForce(explosionPower, centre, explosionRadius, 3);
    }
    return static_cast<int>(done.size());
}

}  // namespace vx::game
