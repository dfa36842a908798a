// r_BloodyScreen: one instance per World; the overlay's alpha falls by the frame time.
#include "r_BloodyScreen.h"

#include "platform/engine/World.h"
#include "platform/ui/RawImage.h"

namespace vx::game {

// Keeps one overlay registered per World and turns a hit into full opacity, which Update drains by
// one per second of frame time, stopping at zero.
r_BloodyScreen* r_BloodyScreen::instance(World& world) {
    return world.Instance<r_BloodyScreen>().Get();
}

void r_BloodyScreen::Awake() {
    World& world = GetWorld();
    auto& slot = world.Instance<r_BloodyScreen>();
    if (r_BloodyScreen* older = slot.Get(); older && older != this) world.Destroy(*older);
    slot = Ref(this);
}

void r_BloodyScreen::OnDestroy() {
    auto& slot = GetWorld().Instance<r_BloodyScreen>();
    // The slot is emptied only while it still names this object, so a replaced overlay going away
    // leaves its successor registered.
    if (slot.Get() == this) slot.Reset();
}

void r_BloodyScreen::OnHit() { m_Alpha = 1; }

void r_BloodyScreen::Update() {
    if (m_Alpha > 0) m_Alpha -= GetWorld().time().frameDeltaTime;
    if (m_Alpha < 0) m_Alpha = 0;
    if (RawImage* image = m_BloodyScreen.Get()) image->color.a = m_Alpha;
}

}  // namespace vx::game
