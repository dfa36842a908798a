// PlayerHud: the per-World slot of the published HUD.
#include "PlayerHud.h"

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/World.h"

namespace vx::game {

namespace {
// Keeps one HUD per World as a component reference and casts it to IPlayerHud on lookup, which
// gives null when the slot is empty.
struct PlayerHudSlot {
    Ref<Component> hud;
};
}  // namespace

IPlayerHud* PlayerHudOf(World& world) {
    return dynamic_cast<IPlayerHud*>(world.Statics<PlayerHudSlot>().hud.Get());
}

void PublishPlayerHud(World& world, Component* hud) {
    auto& slot = world.Statics<PlayerHudSlot>().hud;
    // Null, or a component that is no IPlayerHud, empties the slot even if another HUD held it.
    if (hud && dynamic_cast<IPlayerHud*>(hud))
        slot = Ref<Component>(hud);
    else
        slot.Reset();
}

void UnpublishPlayerHud(World& world, const Component& hud) {
    auto& slot = world.Statics<PlayerHudSlot>().hud;
    // A HUD that leaves late must not remove its successor.
    if (slot.Get() == &hud) slot.Reset();
}

}  // namespace vx::game
