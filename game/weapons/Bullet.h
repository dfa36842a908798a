// Bullet: one bullet, pellet or knife strike: flies, finds its hit by a ray each frame, pushes
// what it hits, leaves impacts by surface tag and hands damage to hit boxes.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/Math.h"

namespace vx {
struct RaycastHit;
}

namespace vx::game {

class Bullet : public Component {
public:
    Ref<GameObject> shooter;  // root of whoever fired
    bool firedByAi = false;
    bool doDamage = false;
    float AIDamageMin = 10;
    float HeadShotDamageMin = 20;
    float BulletDamageMin = 7;
    int speed = 500;       // units per second
    float life = 3;        // seconds
    int impactForce = 10;  // impulse along the bullet's forward
    bool impactHoles = true;
    std::vector<TemplateRef> impactObjects;  // used where the name equals the hit's tag

    Vector3 velocity{0}, newPos{0}, oldPos{0};
    bool hasHit = false;

    void Start() override;
    void Update() override;

private:
    void Impact(const RaycastHit& hit);
    void SpawnImpacts(const RaycastHit& hit);
};

// Names of head colliders, on which a hit is a head shot.
bool IsHeadName(std::string_view name);

}  // namespace vx::game
