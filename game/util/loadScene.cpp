// loadScene: scene change and the banner request.
#include "loadScene.h"

#include "platform/ads/AdService.h"
#include "platform/engine/World.h"

namespace vx::game {

// Offers two actions by message name, a scene change and a banner request.
void loadScene::DescribeMessages(MessageTable& t) {
    t.Add("loadNextScene", &loadScene::loadNextScene);
    // The spelling with two r's is the name senders must use.
    t.Add("showBannerr", &loadScene::showBannerr);
}

void loadScene::loadNextScene(std::string name) {
    GetWorld().sceneManager().LoadScene(name);
}

void loadScene::showBannerr() {
    // Without an ad service the request does nothing.
    if (AdMediation* ads = AdService::Get(GetWorld()))
        ads->ShowBanner(BannerPosition::Bottom, BannerType::SmartBanner);
}

}  // namespace vx::game
