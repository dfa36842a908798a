// ConnectMenu: the lobby's connection: keeps the client connected (retrying with a growing
// delay), the player's level, creating and joining rooms, loading the room's map, the counts.
#pragma once

#include <string>
#include <vector>

#include "game/match/MatchLauncher.h"
#include "platform/engine/Component.h"
#include "platform/engine/Messages.h"
#include "platform/engine/Ref.h"
#include "platform/net/NetworkTypes.h"
#include "platform/ui/Text.h"

namespace vx::game {

struct Levels {
    int Level_Level = 1;
    int Level_Kills_Required = 0;
};

class ConnectMenu : public Component {
public:
    std::vector<Levels> Level;
    std::vector<std::string> RankTextures;  // level icons, by level - 1
    bool DeletePrefs = false;
    float m_RefreshServerTime = 3;
    float ChangeToLobbyTime = 1;
    std::string mode;  // single-player sub-mode, read by the offline AI
    std::string gameVersion = "V2.0";
    bool offlineLobby = false;
    Ref<Text> statusText;  // where the player reads the status line; may be empty  // the offline missions' menu: no service, rooms made offline

    int MyLevel = 0;
    std::vector<RoomInfo> allRooms;
    int Players = 0, Rooms = 0;
    bool connectingToRoom = false;
    float fadeValue = 0;

    // Reconnect delays: the first retry after kRetryFirst s, doubling up to kRetryMax s.
    static constexpr double kRetryFirst = 1.0;
    static constexpr double kRetryMax = 30.0;

    static Ref<ConnectMenu>& instance(World& world);
    static void DescribeMessages(MessageTable& t);

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnGUI() override;
    void OnDestroy() override;

    void OnConnectedToMaster() override;
    void OnJoinedLobby() override;
    void OnJoinedRoom() override;
    void OnLeftRoom() override;
    void OnJoinRoomFailed(const NetworkFailure& failure) override;
    void OnCreateRoomFailed(const NetworkFailure& failure) override;
    void OnConnectionFailed(DisconnectCause cause) override;
    void OnDisconnected(DisconnectCause cause) override;
    void OnPlayerConnected(const NetworkPlayer& player) override;

    // The create panel's continue button: the room the menu shows.
    bool Create();
    // Checks the names and the map, sets the nickname with the level, asks for the room.
    bool CreateRoom(const std::string& playerName, const std::string& roomName,
                    const RoomSettings& settings);
    bool JoinRoom(const std::string& playerName, const std::string& roomName,
                  const std::string& password);
    // An offline room of one on `map`, as a mission button makes it, and into the map.
    bool PlayOffline(std::string map);
    // The name as typed while no room is asked for (cleaned, without the level).
    void SetPlainNickname(const std::string& name);

    int maxLevel() const;
    bool isMaxLevel() const { return MyLevel == maxLevel(); }
    void ApplyLevelRule();

    void GetRooms();
    void GetRoomsWithFilter();

    // The region screen holds the reconnect off while it switches regions, for at most
    // `seconds`; 0 lets it go at once. A later reconnect keeps the chosen region.
    void HoldReconnect(double seconds);
    void RememberRegion(int code) { chosenRegion_ = code; }
    // What the player reads about the connection and the last request.
    const std::string& status() const { return status_; }
    void SetStatus(const std::string& text);
    // The last refused request (name, map, create, join, load), until the next request.
    const std::string& failure() const { return failure_; }
    void Fail(const std::string& text);
    int failedConnects() const { return failedConnects_; }
    double nextConnectAt() const { return nextConnectAt_; }

private:
    void CreateFromMenu() { Create(); }
    void PlayOfflineFrom(std::string map) { PlayOffline(std::move(map)); }
    Sequence RefreshRooms();
    Sequence ShowLobbyLater();
    Sequence LoadMap(std::string map);
    void Reconnect();
    void BackToLobby();
    void ScheduleRetry(const std::string& why);
    void ShowPanels();
    void CountRooms();
    bool CleanNickname(const std::string& playerName);
    double Now() const;

    std::string lastRoomName_;
    std::string status_;
    std::string failure_;
    int chosenRegion_ = -1;
    int failedConnects_ = 0;
    double nextConnectAt_ = 0;
    double holdUntil_ = 0;
};

}  // namespace vx::game
