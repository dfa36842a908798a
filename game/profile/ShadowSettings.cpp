// ShadowSettings: applies the on and off shadow set-ups to the World's quality settings.
#include "ShadowSettings.h"

#include "platform/engine/World.h"

namespace vx::game {

void ShadowSettings::Apply(World& world, bool on) {
    QualitySettings& q = world.quality();
    q.shadows = on ? ShadowQuality::All : ShadowQuality::Disable;
    q.shadowCascades = on ? 1 : 0;
    q.shadowDistance = on ? 15.0f : 0.0f;
    q.shadowNearPlaneOffset = on ? 2.0f : 0.0f;
    q.shadowCascade2Split = on ? 1.0f / 3.0f : 0.0f;
    q.shadowCascade4Split =
        on ? Vector3{1.0f / 15.0f, 3.0f / 15.0f, 7.0f / 15.0f} : Vector3{0, 0, 0};
}

}  // namespace vx::game
