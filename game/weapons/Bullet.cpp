// Bullet: each frame's ray starts where the bullet stood before its previous move, so fast
// bullets cannot step over thin walls between frames.
#include "Bullet.h"

#include "HitBox.h"
#include "WeaponEvents.h"
#include "WeaponMatch.h"
#include "game/player/SpawnProtection.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"

namespace vx::game {

namespace {

// The shooter's own colliders never stop its bullet; at most this many are passed.
constexpr int kOwnCollidersPassed = 4;

// Compares the topmost object above the collider with the shooter, so a collider anywhere in the
// shooter's hierarchy counts as its own. A null root gives false, and a bullet without a shooter
// then stops at the first thing it meets.
bool IsUnder(const Collider& c, const GameObject* root) {
    return root && &const_cast<Collider&>(c).transform().root().gameObject() == root;
}

}  // namespace

bool IsHeadName(std::string_view name) { return name == "Bone.003" || name == "Hat_jnt"; }

void Bullet::Start() {
    newPos = oldPos = transform().position();
    velocity = transform().forward() * float(speed);
    GetWorld().Destroy(gameObject(), life);
    if (firedByAi) {
        // A negative number means there is no such layer, and the bullet then keeps the one it
        // has.
        int layer = GetWorld().layers().NameToLayer("AiBullet");
        if (layer >= 0) gameObject().SetLayer(layer);
    }
}

void Bullet::Update() {
    if (hasHit) return;
    newPos += velocity * GetWorld().time().frameDeltaTime;
    Vector3 d = newPos - oldPos;
    float length = math::Magnitude(d);
    Physics* physics = GetWorld().GetSubsystem<Physics>();
    // The length test also guards the division below. Without physics the bullet still flies but
    // hits nothing.
    if (length > 0 && physics) {
        Vector3 dir = d / length, from = oldPos;
        RaycastHit hit;
        // Up to five rays: after four own colliders the fifth can still find a target.
        for (int i = 0; i <= kOwnCollidersPassed; ++i) {
            // Only the rest of the path is searched. With a path of 20 and an own collider at 3,
            // the next ray starts at 3.01 and reaches 16.99 further.
            float left = length - math::Distance(oldPos, from);
            if (left <= 0 || !physics->Raycast(from, dir, hit, left)) break;
            if (!IsUnder(*hit.collider, shooter.Get())) {
                Impact(hit);
                break;
            }
            // The small step forward keeps the next ray from finding the same surface point again.
            from = hit.point + dir * 0.01f;
        }
    }
    // Takes the position before this frame's move, so the ray lags one step. At 10 units a frame,
    // the third frame's ray runs from 10 to 30.
    oldPos = transform().position();
    transform().SetPosition(newPos);
}

void Bullet::Impact(const RaycastHit& hit) {
    newPos = hit.point;
    hasHit = true;
    if (Rigidbody* body = hit.collider->attachedRigidbody())
        body->AddForce(transform().forward() * float(impactForce), ForceMode::Impulse);
    SpawnImpacts(hit);
    GetWorld().Destroy(gameObject());
    GameObject& hitObject = hit.collider->gameObject();
    // A spawn-protection wall stops the shot and shows where it stood.
    if (auto* wall = hitObject.GetComponent<SpawnProtection>()) wall->GetHit();
    HitBox* box = hit.collider->GetComponent<HitBox>();
    // This sum is for the report. With a bonus of 40 and a bullet damage of 7 it says 47.
    float damage = box && doDamage ? box->maxDamage + BulletDamageMin : 0;
    ReportWeaponEvent(GetWorld(), shooter.Get(), "hit",
                      {{"what", hitObject.name()},
                       {"tag", hitObject.tag()},
                       {"where", hit.point},
                       {"hit_box", box ? hitObject.name() : std::string()},
                       {"head", IsHeadName(hitObject.name())},
                       {"damage", damage}});
    // A bot's bullet hurts a player only on the player's capsule.
    if (firedByAi && hitObject.CompareTag("Capsule")) {
        // Climbs from the capsule towards the root and stops at the first health found, so one
        // bullet hurts once.
        for (Transform* t = &hitObject.transform(); t; t = t->parent())
            for (auto& c : t->gameObject().components())
                if (auto* health = dynamic_cast<IPlayerDamage*>(c.get())) {
                    health->ICEDoDamage(AIDamageMin);
                    return;
                }
        return;
    }
    // Sends the bullet's own damage without the bonus, because HitBox::ApplyDamage adds maxDamage
    // itself.
    if (box && doDamage) hitObject.SendMessageUpwards("ApplyDamage", BulletDamageMin);
}

void Bullet::SpawnImpacts(const RaycastHit& hit) {
    if (!impactHoles) return;
    // Turns the impact's up axis onto the surface normal.
    Quaternion rotation = math::FromToRotation(math::Up(), hit.normal);
    const std::string& tag = hit.collider->gameObject().tag();
    Resources& resources = GetWorld().resources();
    for (auto& impact : impactObjects) {
        auto t = impact ? resources.Load(impact.path) : nullptr;
        if (t && t->name() == tag) resources.Instantiate(*t, hit.point, rotation);
    }
}

}  // namespace vx::game
