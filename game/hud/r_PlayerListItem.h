// r_PlayerListItem: one row of the in-room player lists: name, kills, deaths and ping.
#pragma once

#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/net/NetworkPlayer.h"

namespace vx {
class Text;
}

namespace vx::game {

class r_PlayerListItem : public Component {
public:
    Ref<Text> m_PlayerNameText, m_KillsText, m_DeathsText, m_PingText;
    std::string mName;
    std::optional<NetworkPlayer> myPlayer;

    void SetupPlayer(const NetworkPlayer& player);

    void Update() override;
    void FixedUpdate() override;
};

}  // namespace vx::game
