// SceneLook: a scene's own sky, ambient light and fog colour from its settings.look block.
#pragma once

namespace vx {

class World;

// Applies settings.look ("sky", "ambient", "fog" as "#RRGGBB") of the active scene to the
// World's render settings; a scene without one keeps the defaults. Whether fog is on stays with
// the game and the player's settings.
void ApplySceneLook(World& world);

}  // namespace vx
