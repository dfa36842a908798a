// RoomMultiplayerMenu: the match controller of a map scene: room set-up, teams, allowed weapons,
// spawning the local player, per-frame housekeeping (pause, ping, music) and leaving the room.
#pragma once

#include <string>
#include <vector>

#include "AllTeams.h"
#include "game/weapons/PlayerMatch.h"
#include "game/weapons/WeaponMatch.h"
#include "platform/engine/Component.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/Ref.h"
#include "platform/net/NetworkPlayer.h"
#include "platform/net/RpcTable.h"  // the remote-call table is picked up where the type is made

namespace vx {
class Network;
}  // namespace vx

namespace vx::game {

class IConfiguredWaves;
class IRoundHud;
class EventValue;

// The controller's static fields, kept per World: they outlive scene loads as statics would.
struct RoomMultiplayerMenuStatics {
    std::string AllowedWeapons;  // the current room's allowed-weapons string
    int teamnumb1 = 0, teamnumb2 = 0, teamnumb3 = 0;
};

class RoomMultiplayerMenu : public Component, public IPlayerMatch, public IWeaponMatch {
public:
    static RoomMultiplayerMenuStatics& Statics(World& world);
    // The look sensitivity the settings write; kept where the player's look can read it.
    static float& sens(World& world);

    // Configuration.
    AllTeams team_1, team_2, team_3;
    Ref<GameObject> roomCamera;       // overview while the local player has no character
    Ref<GameObject> audioZombieMode;  // music of "Zombies" and "Wave Survival"
    Ref<GameObject> audioTdmDm;       // music of "TDM", "DM" and "GunGame"
    std::vector<TemplateRef> aiPool;
    std::vector<Ref<GameObject>> AISpawnPoints;
    std::string playerTeam1 = "Swat__SpecialForce_03";
    std::string playerTeam2 = "_Terrorist_Brawn";
    int maxAi = 2;
    float updateRate = 5;  // seconds between ping reports
    Ref<GameObject> Playerfind;

    // Run-time state.
    std::string gameMode;
    int RoundKills = 0;
    Ref<GameObject> Player;  // the local player's character
    Ref<Component> playerWeaponManager;  // the local character's weapon manager
    bool isPaused = false;
    Ref<GameObject> enableHelper;
    bool delayAction = true;  // holds the win tests for 0.3 s after entering
    bool roundEnded = false;
    bool ChangeWeaponAutomatically = false;
    std::string mapUID, nextMapUID;
    bool isLeaving = false;
    int resolutionIndex = 3;
    double nextUpdateTime = 0;

    // Scoring and rounds (RoomMultiplayerMenuRounds.cpp).
    int defaultRoundKills = 10;  // the kill limit of a room whose own is missing or not positive
    int team1Score = 0, team2Score = 0, team3Score = 0;  // the room's, as of this physics step
    std::vector<NetworkPlayer> allPlayers;               // most kills first
    std::string leadingPlayer;
    int Win = 0, Lose = 0;  // the profile counter as read before the last increment
    int roundsEnded = 0;    // rounds that have ended since the map was entered
    // The kill limit in effect.
    int KillLimit() const;
    // Ends a free-for-all round; the winner is matched by actor number, not by its nickname.
    void DMWin(std::string winner, int winnerActor);
    void RoundEnd(const std::string& winner);
    void FixedUpdate() override;
    void OnRoomPropertiesChanged(const PropertyTable& changed) override;
    void OnPlayerPropertiesChanged(const NetworkPlayer& player,
                                   const PropertyTable& changed) override;
    void OnPlayerConnected(const NetworkPlayer& player) override;
    void OnPlayerDisconnected(const NetworkPlayer& player) override;

    void SpawnPlayer(const std::string& teamName) override;
    void LeaveRoom();
    void RecheckWaveWeapons();

    // Remote calls.
    void RPCClearAllowed();
    void RPCSetAllowedWeapons(std::string allowed);
    void DisableWave();
    static void DescribeRpcs(RpcTable& table);

    // What the local player's weapons ask (RoomMultiplayerMenuWeapons.cpp).
    std::string AllowedWeapons() const override;
    std::string GameMode() const override { return gameMode; }
    bool IsChangeWeaponAutomatically() const override { return ChangeWeaponAutomatically; }
    void ClearChangeWeaponAutomatically() override { ChangeWeaponAutomatically = false; }
    GameObject* LocalPlayer() const override { return Player.Get(); }
    std::string PlayerTeam(const GameObject& playerRoot) const override;
    // GunGame (r_GunGameController): the weapon a starting character takes, the end of a
    // change, the step after a kill.
    std::string GunGameCurrentCode() const override;
    void ClearGunGameChanging() override;
    void SetPlayerWeaponManager(Component* manager) override;
    void OnLocalKill() override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnLeftRoom() override;
    void OnDisconnected(DisconnectCause cause) override;

private:
    void ReadRoom(Network& net);
    void ResetCounters(Network& net);
    void SetUpAllowedWeapons(Network& net);
    void ReportPing(Network& net);
    void PlayMusicForMode();
    void ToggleFullScreen();
    void HandOverMaster(Network& net);
    bool SpawnInto(const AllTeams& team, int slot, Network& net);
    IConfiguredWaves* Waves() const;
    void StartSceneChange();
    Sequence DelayActionGuard();
    Sequence ChangeScene(std::string scene);

    // Scoring and rounds.
    void RankPlayers(Network& net);
    void RunWinTests(Network& net);
    void TestTeams(Network& net, const AllTeams& a, int scoreA, const AllTeams& b, int scoreB);
    void AnnounceFreeForAllWinners(Network& net);
    bool LocalPlayerQualifies(Network& net) const;
    void GiveVerdict(bool mine);
    void CopyTeamScores(Network& net);
    // The local player's kills as the room holds them; 0 outside a room.
    static int LocalKills(const Network& net);
    void UpdateScoreLines(Network& net);
    void LogRoundEnd(Network& net, const char* verdict, EventValue winner);
    void CompleteMission();
    Sequence RoundEndSequence();
    void ResetForNextRound(Network& net);
    void StartNextRound(Network& net);
    IRoundHud* RoundHud();
    Ref<Component> roundHud_;
    bool hudLookedUp_ = false;
    bool verdictGiven_ = false;  // this round's verdict is in: later DMWin calls change nothing
    bool announced_ = false;     // this client has sent its DMWin calls for the round
    bool rankingStale_ = true;   // a join, leave or player property change since the last ranking
    bool scoresStale_ = false;   // after a restart, until the reset team scores arrive

    bool offline_ = false;
    int actor_ = 0;  // our actor number in the room, kept for the line that says we left
    bool sceneChangeStarted_ = false;
    Ref<Component> bots_;  // the bot spawner, when the scene has one
};

}  // namespace vx::game
