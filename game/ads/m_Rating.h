// m_Rating: the rating prompt with a link to the game's store page.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace vx {
class GameObject;
}

namespace vx::game {

class m_Rating : public vx::Component {
public:
    // The game's own store page, used when a scene sets no other link.
    static constexpr const char* kDefaultStoreLink = "https://vortanex.example/store";

    std::string gameLink = kDefaultStoreLink;
    vx::Ref<vx::GameObject> ratingPannel;

    static void DescribeMessages(vx::MessageTable& t);

    void Awake() override;
    void Start() override;

    void OkRateNow();
    void OkNeverAsk();
    void OkAskLater();

private:
    void SetPrompt(bool shown);
    // Shows the prompt once no earlier start-up prompt (the privacy question) is open.
    void ShowInTurn();
    vx::Sequence WaitForTurn();
};

}  // namespace vx::game
