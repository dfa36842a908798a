// GameResources: options kept unprefixed in the preference store as "True" / "False".
#include "GameResources.h"

#include "platform/engine/World.h"

namespace vx::game {

Ref<GameResources>& GameResources::instance(World& world) {
    return world.Instance<GameResources>();
}

bool GameResources::Option(World& world, std::string_view key) {
    return world.prefs().GetString(key) == "True";
}

void GameResources::SetOption(World& world, std::string_view key, bool on) {
    world.prefs().SetString(key, on ? "True" : "False");
}

// A first start turns both on; a store that lost only one key keeps the other as it was.
void GameResources::Awake() {
    World& world = GetWorld();
    bool wrote = false;
    for (std::string_view key : {kAutofireKey, kAutorunKey})
        if (!world.prefs().HasKey(key)) {
            SetOption(world, key, true);
            wrote = true;
        }
    if (wrote && Option(world, kAutofireKey)) world.log().Info("autofire is on");
    instance(world) = this;
}

}  // namespace vx::game
