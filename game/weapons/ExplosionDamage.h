// ExplosionDamage: an explosion: damage falling off with distance to what it reaches, a push on
// rigid bodies, its effect, then it goes.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace vx::game {

class ExplosionDamage : public Component {
public:
    float explosionRadius = 5;    // units
    float explosionPower = 10;    // force of the push
    float explosionDamage = 100;  // at the centre
    float explosionTimeout = 2;   // seconds the object stays
    bool isRemote = false;        // a copy of another player's grenade: pushes, never hurts

    void Start() override;

    // Damage at a distance from the centre: full where the bounds reach it, none at the edge.
    // A radius of 0 gives full damage only to what touches the centre.
    static float DamageAt(float distance, float radius, float damage);

private:
    Sequence Explode();
    int ApplyDamage(const Vector3& centre);
    int Push(const Vector3& centre);
};

}  // namespace vx::game
