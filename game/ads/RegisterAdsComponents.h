// RegisterAdsComponents: the content names of the ad, consent and rating components.
#pragma once

namespace vx {
class ComponentRegistry;
}

namespace vx::game {

void RegisterAdsComponents(vx::ComponentRegistry& registry);

}  // namespace vx::game
