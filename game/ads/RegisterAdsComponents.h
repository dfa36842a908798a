// RegisterAdsComponents: the content names of the ad, consent and rating components.
#pragma once

namespace vx {
class ComponentRegistry;
}

void RegisterAdsComponents(vx::ComponentRegistry& registry);
