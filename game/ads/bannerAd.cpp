// bannerAd: initialize, show when available, hide on the way out.
#include "bannerAd.h"

#include "platform/ads/AdService.h"

namespace vx::game {

void bannerAd::Awake() {
    if (AdMediation* ads = AdService::Get(GetWorld())) ads->Initialize();
}

void bannerAd::Start() {
    AdMediation* ads = AdService::Get(GetWorld());
    if (ads && ads->IsBannerAvailable())
        ads->ShowBanner(BannerPosition::Bottom, BannerType::SmartBanner);
}

void bannerAd::OnDestroy() {
    if (AdMediation* ads = AdService::Get(GetWorld())) ads->HideBanner();
}

}  // namespace vx::game
