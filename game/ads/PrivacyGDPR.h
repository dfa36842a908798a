// PrivacyGDPR: the privacy-policy screen that must be agreed to once before the next scene.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace vx {
class Text;
}

namespace vx::game {

class PrivacyGDPR : public vx::Component {
public:
    vx::Ref<vx::Text> GameName;
    std::string URL;    // link to the privacy policy
    std::string Scene;  // the scene that opens after agreeing

    static void DescribeMessages(vx::MessageTable& t);

    void Start() override;

    void CheckPrivacy();
    void Agree();
};

}  // namespace vx::game
