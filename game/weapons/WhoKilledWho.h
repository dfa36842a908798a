// WhoKilledWho: the kill feed on the match controller's object: kills, falls, joins, team
// changes and leaves become lines on every client, three at most, each for three seconds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "WhoKillWho.h"
#include "game/player/RefusalLog.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"
#include "platform/net/RpcTable.h"
#include "platform/ui/UiRect.h"

namespace vx::game {

// The profile's kill count as last read, one per World.
struct KillFeedStatics {
    int Kills = 0;
};

class WhoKilledWho : public Component {
public:
    static constexpr std::size_t kMaxLines = 3;
    static constexpr float kLineSeconds = 3;
    // The lines' look in the HUD's 720-unit layout, scaled to the screen's height: 21 units
    // read at about 12 dp on a phone held sideways.
    static constexpr float kLayoutHeight = 720;
    static constexpr int kFontSize = 21;
    static constexpr float kLineHeight = 30, kLineStep = 32;
    static constexpr std::string_view kLinePicture = "Hud/KillFeedLine";

    // The two sides' colours in team deathmatch (the first also colours every other mode), those
    // of the HUD's score lines: light enough to read at 4.5:1 and more on the feed's backing.
    Color team1Color{0.612f, 0.769f, 1, 1};
    Color team2Color{1, 0.69f, 0.627f, 1};

    std::vector<WhoKillWho> whoKillWho;
    // Set while a panel lies over the feed's place (the in-room menu): the lines wait unseen
    // and keep their time, rather than being drawn across the panel's lists.
    bool covered = false;

    static void DescribeMessages(MessageTable& table);
    static void DescribeRpcs(RpcTable& table);

    // Named messages.
    void AddKillNotification(std::string victim);
    void PlayerFellDown(std::string name);
    void PlayerJoinedTeam(std::string team);
    void PlayerLeftRoom(std::string name);

    // Remote call: one line for everybody.
    void networkAddMessage(std::string killer, std::string killed, std::string middleText,
                           std::string teamName, const NetworkMessageInfo& info);

    // Where the most lines go on this World's screen, in pixels, top line first.
    static UiRect FeedArea(World& world);

    void Start() override;
    void Update() override;
    void OnGUI() override;
    void OnJoinedRoom() override;
    void OnCreatedRoom() override;
    void OnLeftRoom() override;
    void OnPlayerDisconnected(const NetworkPlayer& player) override;
    void OnMasterClientSwitched(const NetworkPlayer& newMaster) override;

private:
    void Send(const std::string& killer, const std::string& killed, const std::string& middle,
              const std::string& team);
    std::string LocalNickname() const;

    RefusalLog refusals_;
    Texture backing_;
    // The master who just left, whose departure its successor announces.
    std::string masterLeft_;
};

}  // namespace vx::game
