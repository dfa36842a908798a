// QuitOnEscapeOrBack: the per-frame key test.
#include "QuitOnEscapeOrBack.h"

#include "platform/engine/World.h"

namespace vx::game {

void QuitOnEscapeOrBack::Update() {
    vx::World& world = GetWorld();
    if (world.input().GetKeyDown(vx::KeyCode::Escape)) world.application().Quit();
}

}  // namespace vx::game
