// r_PlayerListItem: the row reads its player's properties each frame and leaves with the player.
#include "r_PlayerListItem.h"

#include "HudText.h"
#include "r_GameUIController.h"
#include "game/common/GameKeys.h"
#include "platform/engine/World.h"
#include "platform/ui/Text.h"

namespace vx::game {

namespace {
// A value from the network: written as plain text, whatever it holds.
void WriteValue(const Ref<Text>& t, std::string_view label, const PropertyTable& p,
                std::string_view key) {
    Text* text = t.Get();
    const NetValue* v = p.Find(std::string(key));
    // A property the player has not set yet leaves the text as it was, label included.
    if (!text || !v) return;
    text->supportRichText = false;
    std::string s = std::string(label) + hud_text::ValueText(*v);
    // Assigned only on a difference, so an unchanged value does not touch the Text each frame.
    if (text->text != s) text->text = std::move(s);
}
}  // namespace

void r_PlayerListItem::SetupPlayer(const NetworkPlayer& player) { myPlayer = player; }

void r_PlayerListItem::Update() {
    World& world = GetWorld();
    // A row without a player asks the controller to clean it up by mName and draws nothing.
    if (!myPlayer) {
        if (r_GameUIController* hud = r_GameUIController::instance(world)) hud->CleanupUI(mName);
        return;
    }
    r_GameUIController* hud = r_GameUIController::instance(world);
    // The row holds its own copy of the player, so it is refreshed by ID each frame. When the
    // lookup finds nobody, the last copy stays and keeps the row filled until FixedUpdate removes
    // it.
    if (const NetworkPlayer* fresh = hud ? hud->RoomPlayer(myPlayer->ID) : nullptr)
        myPlayer = *fresh;
    if (Text* name = m_PlayerNameText.Get()) {
        // Markup typed into a nickname shows as plain characters.
        name->supportRichText = false;
        std::string s = myPlayer->nickname.empty() ? "CANT FIND NAME"
                                                   : hud_text::Bounded(myPlayer->nickname);
        if (name->text != s) name->text = std::move(s);
    }
    const PropertyTable& p = myPlayer->customProperties;
    WriteValue(m_KillsText, "Kills : ", p, keys::player::Kills);
    WriteValue(m_DeathsText, "Deaths : ", p, keys::player::Deaths);
    WriteValue(m_PingText, "Ping : ", p, keys::player::Ping);
}

void r_PlayerListItem::FixedUpdate() {
    if (!myPlayer) return;
    r_GameUIController* hud = r_GameUIController::instance(GetWorld());
    if (!hud || hud->RoomPlayer(myPlayer->ID)) return;
    // A separate copy is passed, so the pointer stays valid during the call even if the row's own
    // myPlayer goes away.
    NetworkPlayer gone = *myPlayer;
    hud->RemovePlayerFromList(&gone);
}

}  // namespace vx::game
