// UpbannerAd: initialize on creation, hide on destruction.
#include "UpbannerAd.h"

#include "platform/ads/AdService.h"

using namespace vx;

void UpbannerAd::Awake() {
    if (AdMediation* ads = AdService::Get(GetWorld())) ads->Initialize();
}

void UpbannerAd::OnDestroy() {
    if (AdMediation* ads = AdService::Get(GetWorld())) ads->HideBanner();
}
