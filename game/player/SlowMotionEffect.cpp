// SlowMotionEffect: the toggle, the sound pitch, and its small status box.
#include "SlowMotionEffect.h"

#include <cmath>

#include "platform/engine/World.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/Gui.h"

namespace vx::game {

void SlowMotionEffect::Update() {
    World& world = GetWorld();
    if (world.time().timeScale < 0.01f || !world.input().GetKeyDown(KeyCode::Q)) return;
    slowMotion = !slowMotion;
    // A broken setting must not freeze or run away with the game's clock.
    float to = std::isfinite(slowTimeTo) && slowTimeTo >= 0.01f && slowTimeTo <= 1 ? slowTimeTo : 0.5f;
    if (slowMotion)
        Apply(to, to, 0.005f);
    else
        Apply(1, 1, 0.02f);
}

void SlowMotionEffect::Apply(float scale, float pitch, float step) {
    World& world = GetWorld();
    audios.clear();
    for (AudioSource* a : world.FindObjectsOfType<AudioSource>(true)) {
        a->pitch = pitch;
        audios.push_back(Ref(a));
    }
    world.time().timeScale = scale;
    world.time().fixedDeltaTime = step;
}

void SlowMotionEffect::OnDestroy() {
    // Leaving the scene in slow motion must not leave the next one slowed.
    if (slowMotion) Apply(1, 1, 0.02f);
}

void SlowMotionEffect::OnGUI() {
    World& world = GetWorld();
    Gui gui(world);
    Color before = gui.color();
    gui.SetColor({1, 1, 1, 0.8f});
    // Below the corner where the touch layout keeps its pause button.
    gui.Box({static_cast<float>(world.screen().width - 205), 100, 200, 30},
            std::string("Slow Mo: ") + (slowMotion ? "True" : "False"));
    gui.SetColor(before);
}

}  // namespace vx::game
