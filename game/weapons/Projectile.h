// Projectile: a grenade: flies on its rigid body and leaves an explosion on contact or on time.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/Math.h"

namespace vx::game {

class Projectile : public Component {
public:
    TemplateRef explosion;
    float destroyDelay = 0;  // seconds; above 0 it explodes on time and contacts do not
    float timeOut = 3;       // seconds after which a contact grenade explodes anyway
    std::vector<Ref<GameObject>> objectsToDestroy;
    bool isRemote = false;

    Vector3 contact{0};
    Quaternion rotation = math::Identity();  // the world up turned onto the last contact normal

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;
    void Kill();

private:
    Sequence KillAfter(double seconds);
    bool exploded_ = false;
};

}  // namespace vx::game
