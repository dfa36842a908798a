// r_InGameUI: the kill-target line, every physics step.
#include "r_InGameUI.h"

#include "HudText.h"
#include "game/common/GameKeys.h"
#include "platform/engine/World.h"
#include "platform/net/Network.h"
#include "platform/ui/Text.h"

namespace vx::game {

// Each physics step joins the local player's kill count with the room's limit and puts the line on
// screen. A stored count of 0 with limit 20 gives "Kills (0/20)"; a missing count takes the spaced
// form instead.
std::string r_InGameUI::KillsLine(std::optional<int> kills, const std::string& roundKills) {
    if (kills) return "Kills (" + std::to_string(*kills) + "/" + roundKills + ")";
    return "Kills (0 / " + roundKills + ")";
}

void r_InGameUI::FixedUpdate() {
    Text* text = m_KillsTargetText.Get();
    Network& net = Network::Of(GetWorld());
    const net::PropertyTable* room = net.roomProperties();
    // Outside a room there are no properties, so the last line stays on screen.
    if (!text || !room) return;
    const NetValue* limit = net::FindProperty(*room, std::string(keys::room::RoundKills));
    // A room without a limit shows 0 as its target.
    std::string target = limit ? hud_text::ValueText(*limit) : "0";
    std::optional<int> kills = net.LocalPlayerProperty<int>(std::string(keys::player::Kills));
    text->supportRichText = false;
    std::string s = KillsLine(kills, target);
    if (text->text != s) text->text = std::move(s);
}

}  // namespace vx::game
