// PrivacyGDPR: the prefixed "Agree" key decides whether the screen shows at all.
#include "PrivacyGDPR.h"

#include "game/common/m_PrefsHandler.h"
#include "platform/engine/World.h"
#include "platform/ui/Text.h"

namespace vx::game {

void PrivacyGDPR::DescribeMessages(MessageTable& t) {
    t.Add("CheckPrivacy", &PrivacyGDPR::CheckPrivacy);
    t.Add("Agree", &PrivacyGDPR::Agree);
}

void PrivacyGDPR::Start() {
    World& world = GetWorld();
    if (m_PrefsHandler::GetInt(world, "Agree", m_PrefsHandler::kReadOnly) == 1) {
        world.sceneManager().LoadScene(Scene);
        return;
    }
    if (Text* name = GameName.Get()) name->text = GetWorld().application().productName;
}

// Only web links leave the game; the application refuses anything else.
void PrivacyGDPR::CheckPrivacy() {
    GetWorld().application().OpenURL(URL);
}

void PrivacyGDPR::Agree() {
    m_PrefsHandler::SetInt(GetWorld(), "Agree", 1);
    GetWorld().sceneManager().LoadScene(Scene);
}

}  // namespace vx::game
