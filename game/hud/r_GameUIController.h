// r_GameUIController: the match scene's HUD and in-room menu: score lines, the leading player,
// weapon, health and ammunition, the round's panels, the player lists of every team and the
// team join buttons.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "game/common/GameVocabulary.h"
#include "game/match/MatchHooks.h"
#include "game/player/PlayerHud.h"
#include "platform/engine/Component.h"
#include "platform/net/NetworkPlayer.h"

namespace vx {
class Button;
class RawImage;
class Text;
}  // namespace vx

namespace vx::game {

class RoomMultiplayerMenu;
class r_PlayerListItem;

struct Players {
    Players(NetworkPlayer p, Ref<r_PlayerListItem> c, std::string t)
        : pl(std::move(p)), myContentItem(c), LastTeam(std::move(t)) {}
    NetworkPlayer pl;
    Ref<r_PlayerListItem> myContentItem;
    std::string LastTeam;
};

class r_GameUIController : public Component,
                           public IMatchHud,
                           public IRoundHud,
                           public IPlayerHud {
public:
    // Widgets, set on the scene object.
    Ref<Text> m_Team1ScoreText, m_Team2ScoreText, m_Team3ScoreText;
    Ref<Text> m_LeadingPlayerText;
    Ref<RawImage> m_WeaponIcon;
    Ref<Text> m_WeaponNameText, m_PlayerHealthText, m_PlayerAmmoText;
    Ref<Text> m_WaveText, m_ZombiesText, m_WaveStartingText;
    Ref<GameObject> m_WaveModeUIParent;
    Ref<GameObject> m_Team1ScoreContent, m_Team2ScoreContent, m_Team5ScoreContent,
        m_TeamFFAContent, m_TeamSpectatorsContent;
    Ref<GameObject> m_TeamContentItem;  // the row template, an `r_PlayerListItem`
    Ref<Button> m_JoinTeam1Button, m_JoinTeam2Button, m_JoinTeam3Button;
    Ref<Button> m_ResumeButton, m_LeaveRoomButton;
    Ref<GameObject> m_MainMenuTab;
    Ref<GameObject> m_VictoryPanel, m_LosePanel, m_WinLoseParent;
    // Weapon, health and ammunition: shown only while the local player has a character.
    Ref<GameObject> m_PlayerPanel;

    std::vector<Players> m_Players;

    static r_GameUIController* instance(World& world);

    // IMatchHud.
    void SetupGameMode(const std::string& mode) override;
    void RemovePlayerFromList(const NetworkPlayer* player) override;
    void HideMainMenuTab() override;
    // Whether the in-room menu is on screen, lying over the middle and the feed's corner.
    bool MenuOpen() const;

    // IRoundHud.
    void SetTeamScoreText(int team, int currentScore, int maxScore,
                          const std::string& teamName) override;
    void SetLeadingPlayer(const std::string& leadingPlayer) override;
    void ShowWin(bool value) override;
    void ShowLose(bool value) override;
    void ResetWinLose() override;
    void CheckIfMenuOpenOnRestartOrDie() override;

    // IPlayerHud.
    void SetPlayerHealth(float current) override;
    void SetWeaponSelection(const std::string& weaponName) override;
    void SetPlayerAmmo(bool unlimited, int bulletsLeft, float clips) override;
    void OnLocalPlayerHit() override;

    void DeactivateAllUI();
    // Moves the shown score lines up so that they stack without gaps.
    void StackScoreLines();
    void SetWaveText(int current, int max);
    void SetZombiesText(int current, int max);
    void SetWaveStartingText(bool enabled, const std::string& text);
    static std::vector<NetworkPlayer> GetPlayersInTeam(const std::string& teamName,
                                                       const std::vector<NetworkPlayer>& allPlayers);
    void ControlContentItem(TeamTitles teamTitle, const NetworkPlayer& player,
                            const std::string& teamName);
    bool ControlControlContains(const NetworkPlayer& player) const;
    bool HasChangedTeam(const NetworkPlayer& pl) const;
    Players SetPlayer(const NetworkPlayer& pl, Ref<r_PlayerListItem> content,
                      const std::string& teamName);
    void CleanupUI(const std::string& player);
    void JoinTeam(TeamTitles teamTitles);
    // The team change of a player who has a character: no respawn, no death.
    void SwapTeams(const std::string& teamName);

    // The room's players as of this frame or physics step, read once for every row.
    const std::vector<NetworkPlayer>& RoomPlayers();
    // The room's entry of an actor, or null once it has left.
    const NetworkPlayer* RoomPlayer(int actor);

    // The list a team's rows go in, or null when the scene has none.
    GameObject* ListOf(TeamTitles team) const;

    // What a line every frame sets was last formatted from, and the text it gave.
    template <class Key>
    struct LineCache {
        std::optional<Key> key;
        std::string text;
    };

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    RoomMultiplayerMenu* Match() const;
    Players* Find(const NetworkPlayer& player);
    void MoveRow(Players& entry, TeamTitles list, const std::string& team);
    void WireButtons();
    void PressJoin(Ref<Button> button, TeamTitles team);
    struct ListsSource {
        std::uint64_t roomRevision = 0;
        std::string mode, team1, team2, team3;
        std::size_t rows = 0;
        bool operator==(const ListsSource&) const = default;
    };
    ListsSource ListsNow(const RoomMultiplayerMenu& match);
    bool ListsCurrent(const RoomMultiplayerMenu& match);
    void RefreshTeamLists(RoomMultiplayerMenu& match);
    void RefreshJoinButtons(RoomMultiplayerMenu& match);
    void AnnounceJoin(RoomMultiplayerMenu& match, TeamTitles team);
    // The local character's health into the health line; a drop flashes the blood overlay.
    void FollowHealth(GameObject* character);
    std::string TeamNameOf(const RoomMultiplayerMenu& match, TeamTitles team) const;

    std::string mode_;
    Ref<Component> watchedHealth_;
    float lastHealth_ = 0;
    std::vector<NetworkPlayer> roomPlayers_;
    std::optional<std::uint64_t> playersRevision_;  // of the room when roomPlayers_ was taken
    std::optional<ListsSource> listsBuiltFrom_;
    LineCache<std::tuple<int, int, std::string>> scoreLines_[3];
    LineCache<std::string> leadingLine_;
    LineCache<std::uint32_t> healthLine_;                            // the value's bits
    LineCache<std::tuple<bool, int, std::uint32_t>> ammoLine_;
    // The label of each join button, found once rather than searched for every frame.
    Ref<Text> joinLabels_[3];
};

}  // namespace vx::game
