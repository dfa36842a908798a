// m_Privacy: asks once for consent to personalized ads and passes the answer to the ad service
// at the next start.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace vx {
class GameObject;
}

namespace vx::game {

class m_Privacy : public vx::Component {
public:
    vx::Ref<vx::GameObject> privacyPannel;

    static void DescribeMessages(vx::MessageTable& t);

    void Awake() override;
    void Start() override;

    void consetnsTrue();
    void consetnsFalse();

private:
    void HidePanel();
};

}  // namespace vx::game
