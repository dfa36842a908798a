// AdService: the World subsystem that owns the ad provider and ticks it each frame.
#pragma once

#include <memory>

#include "AdMediation.h"
#include "platform/engine/WorldSubsystem.h"

namespace vx {

class World;
class HouseAdProvider;

class AdService : public WorldSubsystem {
public:
    AdService(World& world, std::unique_ptr<AdMediation> provider);

    // The World's ad service, or null when ads are not installed.
    static AdMediation* Get(World& world);

    AdMediation& provider() { return *provider_; }
    void SetProvider(std::unique_ptr<AdMediation> provider);
    void OnUpdate(float dt) override;

private:
    World& world_;
    std::unique_ptr<AdMediation> provider_;
};

// Installs the ad service with the house provider once; later calls return the installed one.
AdService& InstallAds(World& world);

}  // namespace vx
