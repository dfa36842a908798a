// WeaponEvents: the actor is the network owner of the object's root, 0 offline or for none.
#include "WeaponEvents.h"

#include "platform/engine/World.h"
#include "platform/net/NetworkView.h"

namespace vx::game {

void ReportWeaponEvent(World& world, const GameObject* owner, std::string_view type,
                       const EventFields& fields) {
    MatchEventLog& log = MatchEventLog::Of(world);
    if (!log.isOpen()) return;
    int actor = 0;
    if (owner) {
        const GameObject& root = const_cast<GameObject*>(owner)->transform().root().gameObject();
        if (auto* view = root.GetComponent<NetworkView>()) actor = view->ownerId();
    }
    log.Write(type, actor, fields);
}

}  // namespace vx::game
