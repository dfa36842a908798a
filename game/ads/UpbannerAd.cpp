// UpbannerAd: initialize on creation, hide on destruction.
#include "UpbannerAd.h"

#include "platform/ads/AdService.h"

namespace vx::game {

void UpbannerAd::Awake() {
    if (AdMediation* ads = AdService::Get(GetWorld())) ads->Initialize();
}

void UpbannerAd::OnDestroy() {
    if (AdMediation* ads = AdService::Get(GetWorld())) ads->HideBanner();
}

}  // namespace vx::game
