// AmmoDeactivator: the launcher's grenades follow its ammunition count every physics step.
#include "AmmoDeactivator.h"

#include "game/weapons/WeaponScript.h"
#include "platform/engine/GameObject.h"

namespace vx::game {

void AmmoDeactivator::Awake() { weapScript = Ref(GetComponent<WeaponScript>()); }

void AmmoDeactivator::FixedUpdate() {
    const WeaponScript* w = weapScript.Get();
    if (!w || w->GunType != gunType::GRENADE_LAUNCHER) return;
    bool loaded = w->grenadeLauncher.ammoCount != 0;
    for (const auto& o : objectsToDeactivate)
        if (GameObject* go = o.Get(); go && go->activeSelf() != loaded) go->SetActive(loaded);
}

}  // namespace vx::game
