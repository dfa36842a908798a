// PlayerHealth: what the network controller asks of the player's health component, which the
// weapons layer above implements.
#pragma once

#include <vector>

namespace vx {
class GameObject;
}

namespace vx::game {

class PlayerHealth {
public:
    virtual ~PlayerHealth() = default;
    // A teammate's copy in team deathmatch: the local player's shots leave it alone.
    virtual void SetDamageDisabled(bool disabled) = 0;
    virtual bool DamageDisabled() const = 0;
    // Full health (`hp`) and what is left of it (`currentHp`), for the name tag's bar.
    virtual float MaxHealth() const = 0;
    virtual float Health() const = 0;
    // The objects of the hit-box colliders, hidden with the body when it leaves the scene.
    virtual std::vector<GameObject*> HitBoxObjects() const = 0;
};

}  // namespace vx::game
