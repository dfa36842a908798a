// RoomMultiplayerMenuRounds: the match controller's scoring: the leading player, the win tests of
// each mode on every physics step, the verdict with its sound and stored "Win" or "Lose", the
// round's end, the online restart and the offline end of a mission.
#include <algorithm>

#include "MatchHooks.h"
#include "RoomMultiplayerMenu.h"
#include "RoundRules.h"
#include "game/common/GameKeys.h"
#include "game/common/GameVocabulary.h"
#include "game/common/MatchEventLog.h"
#include "game/common/m_PrefsHandler.h"
#include "game/util/Audio.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkView.h"

namespace vx::game {

namespace {
constexpr double kRoundEndWait = 5.0;
constexpr double kRestartGap = 0.4;

bool FreeForAll(const std::string& mode) {
    return mode == "DM" || mode == "GunGame";
}

const std::string kTeamScoreKeys[] = {std::string(keys::room::Team1Score),
                                      std::string(keys::room::Team2Score),
                                      std::string(keys::room::Team3Score)};
}  // namespace

IRoundHud* RoomMultiplayerMenu::RoundHud() {
    // Looked up once: the score lines are set every frame and the scene walk is not free.
    if (!hudLookedUp_) {
        hudLookedUp_ = true;
        if (auto* hud = GetWorld().FindObjectOfType<IRoundHud>())
            roundHud_ = Ref<Component>(dynamic_cast<Component*>(hud));
    }
    return dynamic_cast<IRoundHud*>(roundHud_.Get());
}

int RoomMultiplayerMenu::KillLimit() const {
    return round_rules::KillLimit(RoundKills, defaultRoundKills);
}

void RoomMultiplayerMenu::FixedUpdate() {
    World& world = GetWorld();
    Network& net = Network::Of(world);
    if (gameMode.empty() || !net.connected()) return;
    RankPlayers(net);
    if (!delayAction && !roundEnded) RunWinTests(net);
    CopyTeamScores(net);
}

void RoomMultiplayerMenu::RankPlayers(Network& net) {
    if (!isPaused && !FreeForAll(gameMode) && gameMode != "Wave Survival") return;
    // The order changes only with the players or their properties, and copying the whole list
    // every physics step showed in profiles.
    if (!rankingStale_) return;
    rankingStale_ = false;
    allPlayers = net.playerList();
    if (allPlayers.empty()) return;
    round_rules::SortByKills(allPlayers);
    leadingPlayer = allPlayers.front().nickname;
}

void RoomMultiplayerMenu::RunWinTests(Network& net) {
    if (!net.inRoom()) return;
    const int limit = KillLimit();
    if (offline_) {
        if (gameMode == "DM") AnnounceFreeForAllWinners(net);
        return;
    }
    if (gameMode == "TDM")
        TestTeams(net, team_1, team1Score, team_2, team2Score);
    else if (gameMode == "Zombies")
        TestTeams(net, team_1, team1Score, team_3, team3Score);
    else if (FreeForAll(gameMode) && LocalKills(net) >= limit)
        AnnounceFreeForAllWinners(net);
}

void RoomMultiplayerMenu::TestTeams(Network& net, const AllTeams& a, int scoreA,
                                    const AllTeams& b, int scoreB) {
    const int limit = KillLimit();
    // The master's reset of the last round's scores may still be on its way.
    if (scoresStale_) {
        if (scoreA >= limit || scoreB >= limit) return;
        scoresStale_ = false;
    }
    using round_rules::TeamOutcome;
    const TeamOutcome outcome = round_rules::TeamVerdict(scoreA, scoreB, limit);
    if (outcome == TeamOutcome::Playing) return;
    if (outcome == TeamOutcome::Draw) {
        LogRoundEnd(net, "draw", EventValue(""));
        RoundEnd("");
        return;
    }
    const std::string& won = outcome == TeamOutcome::FirstWon ? a.teamName : b.teamName;
    // A spectator's team is never the winner's: it sees the lose panel and gains a "Lose".
    const bool mine = round_rules::TeamOf(net.player()) == won;
    GiveVerdict(mine);
    LogRoundEnd(net, mine ? "win" : "lose", EventValue(won));
    RoundEnd("");
}

void RoomMultiplayerMenu::AnnounceFreeForAllWinners(Network& net) {
    // Once per round: the calls take a trip through the service before anyone acts on them.
    if (announced_ || LocalKills(net) < KillLimit()) return;
    auto* view = GetComponent<NetworkView>();
    if (!view) return;
    // Read afresh: the winners are named from the very tables that passed the limit.
    std::vector<NetworkPlayer> players = net.playerList();
    round_rules::SortByKills(players);
    for (int actor : round_rules::FreeForAllWinners(players, KillLimit(), !offline_)) {
        if (gameMode == "GunGame") GetWorld().log().Info("WIN");
        // Via the service, so every client, the sender too, hears the winners in one order.
        view->RPC("DMWin", RpcTarget::AllViaServer, net.PlayerById(actor).nickname, actor);
        announced_ = true;
        if (!offline_ && net.isMasterClient()) net.SetRoomOpen(false);
    }
}

void RoomMultiplayerMenu::DMWin(std::string /*winner: the sender's text*/, int winnerActor) {
    World& world = GetWorld();
    Network& net = Network::Of(world);
    // One verdict per round, however many winners are announced and by how many clients.
    if (verdictGiven_ || roundEnded) return;
    const NetworkPlayer named = net.PlayerById(winnerActor);
    const bool qualifies =
        !round_rules::FreeForAllWinners({named}, KillLimit(), !offline_).empty();
    if (!qualifies) {
        // The named player's kills reach every client before any call naming it can.
        // The actor number only: the name is the sender's text.
        world.log().Warningf("DMWin for player {} who has not reached {} kills: ignored",
                             winnerActor, KillLimit());
        return;
    }
    // Offline the one player always wins; online a player who reached the limit in the same
    // step as the named winner has won as well.
    const bool mine = offline_ || winnerActor == net.player().ID || LocalPlayerQualifies(net);
    GiveVerdict(mine);
    LogRoundEnd(net, mine ? "win" : "lose", EventValue(winnerActor));
    RoundEnd(named.nickname);
}

bool RoomMultiplayerMenu::LocalPlayerQualifies(Network& net) const {
    return !round_rules::FreeForAllWinners({net.player()}, KillLimit(), true).empty();
}

void RoomMultiplayerMenu::GiveVerdict(bool mine) {
    World& world = GetWorld();
    verdictGiven_ = true;
    if (Audio* audio = Audio::instance(world))
        audio->PlaySound(mine ? audio->WinSound : audio->LoseSound, 1.0f, Vector3(0));
    const auto key = mine ? keys::profile::Win : keys::profile::Lose;
    const int stored = m_PrefsHandler::GetInt(world, key, m_PrefsHandler::kReadOnly);
    (mine ? Win : Lose) = stored;
    m_PrefsHandler::SetInt(world, key, stored + 1);
    if (auto* hud = RoundHud()) {
        hud->ShowWin(mine);
        hud->ShowLose(!mine);
    }
}

void RoomMultiplayerMenu::LogRoundEnd(Network& net, const char* verdict, EventValue winner) {
    EventList rows;
    for (const auto& p : net.playerList()) {
        const auto deaths = p.customProperties.Get<int>(std::string(keys::player::Deaths));
        rows.items.push_back({{"actor", p.ID},
                              {"team", round_rules::TeamOf(p)},
                              {"kills", round_rules::KillsOf(p)},
                              {"deaths", deaths.value_or(0)}});
    }
    EventFields fields = {{"mode", gameMode},
                          {"winner", std::move(winner)},
                          {"verdict", verdict},
                          {"limit", KillLimit()}};
    if (gameMode == "TDM" || gameMode == "Zombies") {
        fields.push_back({"team1", team1Score});
        fields.push_back({"team2", gameMode == "TDM" ? team2Score : team3Score});
    }
    fields.push_back({"players", std::move(rows)});
    MatchEventLog::Of(GetWorld()).Write("round_end", net.player().ID, fields);
}

void RoomMultiplayerMenu::RoundEnd(const std::string& winner) {
    if (roundEnded) return;
    World& world = GetWorld();
    if (auto* hud = RoundHud()) hud->CheckIfMenuOpenOnRestartOrDie();
    isPaused = false;
    roundEnded = true;
    ++roundsEnded;
    if (!winner.empty()) world.log().Infof("Round won by {}", winner);
    StartSequence(RoundEndSequence());
}

void RoomMultiplayerMenu::CompleteMission() {
    World& world = GetWorld();
    if (mapUID.empty()) {
        world.log().Warning("Mission won, but the room names no mission key to mark");
        return;
    }
    m_PrefsHandler::SetBool(world, mapUID, true);
    // Unlocks the next mission; one already won keeps its completed mark.
    if (!nextMapUID.empty() && !m_PrefsHandler::HasKey(world, nextMapUID))
        m_PrefsHandler::SetBool(world, nextMapUID, false);
}

Sequence RoomMultiplayerMenu::RoundEndSequence() {
    World& world = GetWorld();
    Network& net = Network::Of(world);
    if (offline_ && FreeForAll(gameMode)) CompleteMission();
    co_await Wait(kRoundEndWait);
    if (offline_) {
        world.input().SetCursorLocked(false);
        LeaveRoom();
        co_return;
    }
    ResetForNextRound(net);
    co_await Wait(kRestartGap);
    StartNextRound(net);
}

void RoomMultiplayerMenu::ResetForNextRound(Network& net) {
    net.SetPlayerCustomProperty(std::string(keys::player::Kills), 0);
    net.SetPlayerCustomProperty(std::string(keys::player::Deaths), 0);
    if (net.isMasterClient())
        for (const auto& key : kTeamScoreKeys) net.SetRoomCustomProperty(key, 0);
    if (GameObject* character = Player.Get()) net.Destroy(*character);
    Player.Reset();
    isPaused = false;
}

void RoomMultiplayerMenu::StartNextRound(Network& net) {
    World& world = GetWorld();
    const std::string team = round_rules::TeamOf(net.player());
    if (team != vocabulary::TeamName(TeamTitles::Spectators)) SpawnPlayer(team);
    roundEnded = false;
    verdictGiven_ = false;
    announced_ = false;
    scoresStale_ = true;
    // Only the master may change the room's flags: it closed the room, it opens it again.
    if (net.isMasterClient()) net.SetRoomOpen(true);
    if (auto* hud = RoundHud()) hud->ResetWinLose();
    MatchEventLog::Of(world).Write("restart", net.player().ID, {{"team", team}});
}

void RoomMultiplayerMenu::CopyTeamScores(Network& net) {
    // Read in place every physics step; copying the room's table each time showed in profiles.
    const net::PropertyTable* room = net.roomProperties();
    if (!room) return;
    int* copies[] = {&team1Score, &team2Score, &team3Score};
    for (int i = 0; i < 3; ++i)
        if (auto v = PropertyTable::GetFrom<int>(*room, kTeamScoreKeys[i])) *copies[i] = *v;
}

int RoomMultiplayerMenu::LocalKills(const Network& net) {
    return net.LocalPlayerProperty<int>(std::string(keys::player::Kills)).value_or(0);
}

void RoomMultiplayerMenu::UpdateScoreLines(Network& net) {
    auto* hud = RoundHud();
    if (!hud) return;
    const int limit = KillLimit();
    if (gameMode == "TDM" || gameMode == "Wave Survival") {
        hud->SetTeamScoreText(1, team1Score, limit, team_1.teamName);
        hud->SetTeamScoreText(2, team2Score, limit, team_2.teamName);
    } else if (gameMode == "Zombies") {
        hud->SetTeamScoreText(1, team1Score, limit, team_1.teamName);
        hud->SetTeamScoreText(2, team2Score, limit, team_2.teamName);
        hud->SetTeamScoreText(3, team3Score, limit, team_3.teamName);
    } else if (FreeForAll(gameMode)) {
        if (!offline_) hud->SetLeadingPlayer(leadingPlayer);
        hud->SetTeamScoreText(3, LocalKills(net), limit, "Score");
    }
}

void RoomMultiplayerMenu::OnRoomPropertiesChanged(const PropertyTable& changed) {
    for (const auto& p : changed)
        for (const auto& key : kTeamScoreKeys)
            if (p.key == key)
                if (const auto* v = p.value.Get<std::int32_t>())
                    MatchEventLog::Of(GetWorld()).Write("score", 0, {{"key", key}, {"value", *v}});
}

void RoomMultiplayerMenu::OnPlayerConnected(const NetworkPlayer& /*player*/) {
    rankingStale_ = true;
}

void RoomMultiplayerMenu::OnPlayerDisconnected(const NetworkPlayer& /*player*/) {
    rankingStale_ = true;
}

void RoomMultiplayerMenu::OnPlayerPropertiesChanged(const NetworkPlayer& player,
                                                    const PropertyTable& changed) {
    rankingStale_ = true;
    for (const auto& p : changed) {
        if (p.key != keys::player::Kills && p.key != keys::player::Deaths) continue;
        if (const auto* v = p.value.Get<std::int32_t>())
            MatchEventLog::Of(GetWorld()).Write("score", player.ID,
                                                {{"key", p.key}, {"value", *v}});
    }
}

}  // namespace vx::game
