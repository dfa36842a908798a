// AdService: provider ownership and the per-frame tick in real time.
#include "AdService.h"

#include "HouseAdProvider.h"
#include "platform/engine/World.h"
#include "platform/ui/UiComponents.h"

namespace vx {

AdService::AdService(World& world, std::unique_ptr<AdMediation> provider)
    : world_(world), provider_(std::move(provider)) {}

AdMediation* AdService::Get(World& world) {
    auto* s = world.GetSubsystem<AdService>();
    return s ? &s->provider() : nullptr;
}

void AdService::SetProvider(std::unique_ptr<AdMediation> provider) {
    if (provider) provider_ = std::move(provider);
}

// Ads run on real time: a paused game (time scale 0) still finishes its video.
void AdService::OnUpdate(float) {
    provider_->Tick(world_.time().unscaledDeltaTime);
}

AdService& InstallAds(World& world) {
    if (auto* s = world.GetSubsystem<AdService>()) return *s;
    InstallUi(world);  // the house cards are widgets
    return world.AddSubsystem<AdService>(world, std::make_unique<HouseAdProvider>(world));
}

}  // namespace vx
