// r_MenuUIController: the main menu's panels, the name field and statistics, and the create
// panel's cyclic selectors for mode, players, bots, map and kill limit, room name and password.
#pragma once

#include <string>
#include <vector>

#include "game/match/MatchLauncher.h"
#include "platform/engine/Component.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Messages.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace vx::game {

class r_MenuServerListItem;

struct AllMaps {
    std::string mapName;  // scene name and label
    std::string mapPreview;  // picture resource path
};

// One row of the server list.
struct Servers {
    Ref<r_MenuServerListItem> m_Item;
};

enum class MenuState { Connect = 0, Lobby = 1, Create = 2 };

class r_MenuUIController : public Component {
public:
    std::vector<int> MaxPlayersNormal, MaxPlayersSurvival, MaxBotsNormal, MaxBotsSurvival,
        MaxKills;
    std::vector<AllMaps> MaxMaps;
    int Players = 0, Bots = 0, KillsToWin = 0, Map = 0;
    int m_DefaultPlayerTDM = 10, m_DefaultPlayerWAVE = 4, m_DefaultBotsTDM = 4,
        m_DefaultBotsWAVE = 2, m_DefaultMap = 0, m_DefaultKillsTDM = 100, m_DefaultKillsDM = 50;
    std::string m_GameMode;
    MenuState m_State = MenuState::Connect;
    std::vector<std::string> GunsList;
    std::string m_DefaultGuns;
    std::vector<Servers> m_Servers;

    Ref<InputField> PlayerNameInput, m_SearchRoomInput, PasswordInput, CRRoomNameText, CRPassword;
    Ref<Text> PlayersCountTxt, RoomsCountTxt, levelNumber, KillsTxt, DeathsTxt, WinTxt, LosesTxt,
        PlaysTxt, PlayersText, BotsText, RoundKillsText, MapName, MessageText;
    Ref<Image> LevelIcon, MapImage;
    Ref<GameObject> MenuPan, CharactersPan, LobbyPan, CreateServerPan, Content, popupRank;
    TemplateRef ServerRowTemplate;
    Ref<Text> lockedByRank;
    Ref<Button> ChangeServerBtn, shopBT, offileBT, CreateRoomBtm, CRLobbyServersBtn, CRContinueBtn,
        m_RefreshServersButton, ChangePlayersRightBtn, ChangePlayersLeftBtn, ChangeBotsRightBtn,
        ChangeBotsLeftBtn, ChangeMapsRightBtn, ChangeMapsLeftBtn, ChangeKillsRightBtn,
        ChangeKillsLeftBtn;

    static Ref<r_MenuUIController>& instance(World& world);
    static void DescribeMessages(MessageTable& t);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    std::string GetPlayerName() const;
    std::string GetRoomName() const;
    std::string GetPassword() const;
    std::string GetLobbyPassword() const;
    std::string GetSearchText() const;
    void SetPlayerName(const std::string& n);
    void SetRoomName(const std::string& n);
    void SetPassword(const std::string& n);

    std::string GetGunsAllowed() const;
    bool ContainsGun(const std::string& code) const;
    void ApplyGun(const std::string& code, bool remove);
    void ApplySelfSelectedGuns(const std::string& code, bool remove);

    void UpdateGameMode();
    void SetGameMode(const std::string& mode);
    void ChangePlayers(bool right);
    void ChangeBots(bool right);
    void ChangeMap(bool right);
    void ChangeKills(bool right);
    // What the create panel shows, as the record the room is built from.
    RoomSettings ChosenRoom() const;

    void UpdateBottomTexts();
    void GetPlayersRooms(int players, int rooms);
    int GetGamePlays();
    // A line for the player: failures of connecting, creating and joining, refused names.
    void ShowMessage(const std::string& text);
    void ShowRankPopup(const std::string& text);

    void HandleMenuPan(bool v);
    void HandleCharactersPan(bool v);
    void HandleLobbyPan(bool v);
    void HandleCreateServerPan(bool v);
    void SetState(int state) { m_State = static_cast<MenuState>(state); }

    // The server list (rows are r_MenuServerListItem under Content).
    void PopulateServerList(const RoomInfo& room, bool clearList);
    void RefreshServers();
    void RefreshFiltered();
    void ClearServers();
    bool ServerAlreadyExists(const std::string& room) const;
    Servers* GetServer(const std::string& room);
    void RemoveRoomFromServers(const std::string& room);

private:
    bool normalLists() const;
    std::vector<int>& PlayerList();
    std::vector<int>& BotList();
    const std::vector<int>& PlayerList() const;
    const std::vector<int>& BotList() const;
    // The room's bot limit: the survival list in "Zombies" too, the list shown otherwise.
    void ShowSelectors();
    void ShowMap();
    void WireButtons();
    void WireFields();
};

}  // namespace vx::game
