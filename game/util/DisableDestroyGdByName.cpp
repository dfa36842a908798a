// DisableDestroyGdByName: per-frame lookup and deactivation.
#include "DisableDestroyGdByName.h"

#include "platform/engine/World.h"

namespace vx::game {

// Looks up four objects by name on every update, keeps each result in its field and deactivates
// those found, so one that appears later is hidden too.
void DisableDestroyGdByName::Update() {
    World& world = GetWorld();
    struct Slot {
        const char* name;
        Ref<GameObject>* ref;
    };
    for (Slot s : {Slot{"Break", &xbreak}, Slot{"Race", &race}, Slot{"SkipButton", &SkipButton},
                   Slot{"Handle", &Handlez}}) {
        *s.ref = Ref<GameObject>(world.Find(s.name));
        if (GameObject* go = s.ref->Get()) go->SetActive(false);
    }
}

}  // namespace vx::game
