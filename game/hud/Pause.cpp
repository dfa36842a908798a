// Pause: draws the button where the phone or desktop layout puts it.
#include "Pause.h"

#include "platform/engine/World.h"
#include "platform/ui/Gui.h"
#include "platform/ui/UiSystem.h"

namespace vx::game {

void Pause::OnGUI() {
    World& world = GetWorld();
    auto* ui = world.GetSubsystem<UiSystem>();
    if (!ui) return;
    UiRect rect =
        world.application().isMobilePlatform() ? UiRect{151, 1, 150, 50} : UiRect{1, 26, 75, 25};
    pause = Gui(world).Button(rect, "Pause");
    if (pause && !paused) {
        world.time().timeScale = 0;
        paused = true;
    }
}

}  // namespace vx::game
