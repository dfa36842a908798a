// FramesPerSecond: averaging and the immediate-mode label.
#include "FramesPerSecond.h"

#include <spdlog/fmt/fmt.h>

#include "platform/engine/World.h"
#include "platform/ui/Gui.h"
#include "platform/ui/UiSystem.h"

namespace vx::game {

void FramesPerSecond::Start() {
    timeleft = updateInterval;
}

void FramesPerSecond::Update() {
    const Time& t = GetWorld().time();
    float dt = t.frameDeltaTime;
    timeleft -= dt;
    // A paused frame (no game time) has no rate: counting it would poison the average with
    // a division by zero.
    if (dt > 0) {
        accum += t.timeScale / dt;
        ++frames;
    }
    if (timeleft <= 0) {
        if (frames > 0) fps = fmt::format("{:.2f}", accum / float(frames));
        accum = 0;
        frames = 0;
        timeleft = updateInterval;
    }
}

void FramesPerSecond::OnGUI() {
    World& world = GetWorld();
    if (!world.GetSubsystem<UiSystem>()) return;
    Gui gui(world);
    gui.Label({float(world.screen().width) - 120, 65, 120, 80}, fps, guiStyle);
}

}  // namespace vx::game
