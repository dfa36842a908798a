// DrawPlayerName: projection, lift and the bar's colour by health.
#include "DrawPlayerName.h"

#include <algorithm>

#include "PlayerHealth.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Gui.h"

namespace vx::game {

// Copies the object's name every frame, so a rename shows by the next OnGUI.
void DrawPlayerName::Update() {
    playerName = gameObject().name();
}

void DrawPlayerName::OnGUI() {
    World& world = GetWorld();
    Camera* cam = Camera::main(world);
    if (!cam) return;
    const float w = static_cast<float>(world.screen().width);
    const float h = static_cast<float>(world.screen().height);
    const Transform& at = positionDisplay ? *positionDisplay.Get() : transform();
    // The viewport's y grows upward and the GUI's downward, hence `h - y` below.
    Vector3 p = cam->WorldToViewportPoint(at.position(), w / std::max(1.0f, h));
    if (p.z <= 0) return;  // behind the camera
    const float x = p.x * w, y = p.y * h;
    // At distance 10 the lift is 30 pixels; from about 16.7 on it stays at kMaxLift.
    const float lift = std::min(3 * p.z, kMaxLift);
    Gui gui(world);
    gui.SetDepth(2);
    gui.SetColor({0.1f, 0.9f, 0.5f, 1});
    GuiStyle style = gui.skin().label;
    style.alignment = TextAnchor::MiddleCenter;
    gui.Label({x - 100, h - y - 5 - lift, 200, 30}, playerName, style);
    const PlayerHealth* health = nullptr;
    for (auto& c : gameObject().components())
        if ((health = dynamic_cast<const PlayerHealth*>(c.get()))) break;
    if (!showHealth || !health) return;
    const float hp = health->Health();
    // The limits are strict: exactly 60 is yellow and exactly 30 is red.
    gui.SetColor(hp > 60 ? Color{0, 1, 0, 1} : hp > 30 ? Color{1, 1, 0, 1} : Color{1, 0, 0, 1});
    const float full = health->MaxHealth();
    // Frame and fill share a left edge: with a maximum of 100 and 40 health, the fill covers 40 of
    // 100 pixels.
    gui.Box({x - 0.5f * full, h - y + 25 - lift, full, 5});
    gui.DrawTexture({x - 0.5f * full, h - y + 25 - lift, std::max(0.0f, hp), 5}, hpLine);
}

}  // namespace vx::game
