// RoomMultiplayerMenu: set-up on entering, spawning, the per-frame housekeeping and leaving.
#include "RoomMultiplayerMenu.h"

#include <cmath>

#include "MatchHooks.h"
#include "SpawnRules.h"
#include "game/common/GameKeys.h"
#include "game/common/GameVocabulary.h"
#include "game/common/MatchEventLog.h"
#include "game/player/MatchPause.h"
#include "game/profile/MatchSensitivity.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkView.h"
#include "platform/render/MeshRenderer.h"

namespace vx::game {

namespace {
// Runs one match on each client, from entering the room to the return to the menu. Awake reads the
// room's properties into the controller, resets the counters and sets the allowed weapons; Start
// then connects the optional scene helpers. SpawnPlayer replaces the local body, and Update does
// the per-frame work for bots, cursor, ping, music and score lines. Leaving and losing the
// connection both end in StartSceneChange, which acts once. Room and player properties and the
// RPCs carry what other clients must know, while the allowed weapons lie in statics shared across
// the World.
constexpr std::string_view kWaveSurvival = "Wave Survival";

// One known code anywhere in the text is enough; callers then keep the whole string, not just the
// part that matched.
bool HasWeaponCode(const std::string& s) {
    for (int i = 0; i < vocabulary::kWeaponCount; ++i)
        if (s.find(vocabulary::WeaponCodeForSlot(i)) != std::string::npos) return true;
    return false;
}

bool IsZombieMode(const std::string& mode) {
    return mode == "Zombies" || mode == kWaveSurvival;
}

// Gives 0 outside a room, where there is no local actor to name.
int LocalActor(Network& net) {
    return net.inRoom() ? net.player().ID : 0;
}
}  // namespace

RoomMultiplayerMenuStatics& RoomMultiplayerMenu::Statics(World& world) {
    return world.Statics<RoomMultiplayerMenuStatics>();
}

float& RoomMultiplayerMenu::sens(World& world) {
    return world.Statics<MatchSensitivity>().sens;
}

// The names here must match the strings passed to view->RPC in Awake and RecheckWaveWeapons.
void RoomMultiplayerMenu::DescribeRpcs(RpcTable& table) {
    table.Add("RPCClearAllowed", &RoomMultiplayerMenu::RPCClearAllowed);
    table.Add("RPCSetAllowedWeapons", &RoomMultiplayerMenu::RPCSetAllowedWeapons);
    table.Add("DisableWave", &RoomMultiplayerMenu::DisableWave);
    table.Add("DMWin", &RoomMultiplayerMenu::DMWin);
}

// The order matters: offline_ and gameMode are set first because ReadRoom and SetUpAllowedWeapons
// choose their keys and branches by them.
void RoomMultiplayerMenu::Awake() {
    World& world = GetWorld();
    Network& net = Network::Of(world);
    offline_ = net.offlineMode();
    if (auto room = net.room())
        gameMode = room->customProperties.Get<std::string>(std::string(keys::room::GameMode))
                       .value_or("");
    world.Instance<RoomMultiplayerMenu>() = Ref<RoomMultiplayerMenu>(this);
    net.SetMessageQueueRunning(true);  // the lobby held messages while the scene loaded
    // Only the master sends this, so the call goes out once rather than once for each player who
    // enters.
    if (net.isMasterClient() && gameMode != kWaveSurvival)
        if (auto* view = GetComponent<NetworkView>()) view->RPC("DisableWave", RpcTarget::AllBuffered);
    isPaused = true;
    resolutionIndex = 3;
    if (GameObject* helper = world.FindWithTag("EnableHelper")) enableHelper = Ref(helper);
    // SpawnPlayer finds a team by comparing these names with the vocabulary's, so whatever name
    // content gave is replaced here.
    team_1.teamName = std::string(vocabulary::TeamName(TeamTitles::Team1));
    team_2.teamName = std::string(vocabulary::TeamName(TeamTitles::Team2));
    team_3.teamName = std::string(vocabulary::TeamName(TeamTitles::TeamZombies));
    ReadRoom(net);
    ResetCounters(net);
    SetUpAllowedWeapons(net);
    StartSequence(DelayActionGuard());
    // Kept because LocalActor gives 0 once the room is gone, while the "left" event still has to
    // name this player.
    actor_ = LocalActor(net);
    if (net.inRoom())
        MatchEventLog::Of(world).Write("joined", actor_,
                                       {{"nickname", net.nickname()},
                                        {"mode", gameMode},
                                        {"map", world.ActiveScene().name()},
                                        {"master", net.isMasterClient()}});
}

void RoomMultiplayerMenu::ReadRoom(Network& net) {
    auto room = net.room();
    if (!room) return;
    const PropertyTable& p = room->customProperties;
    // Offline and online rooms store the bot count under different keys, as the room builders in
    // MatchLauncher write them. A missing count leaves maxAi as content set it.
    const std::string botKey(offline_ ? keys::room::MaxBots : keys::room::MaxZombies);
    if (auto bots = p.Get<std::uint8_t>(botKey)) maxAi = *bots;
    // GunGame ignores the room's kill limit and keeps the controller's own; in other modes a
    // missing property also leaves the present value.
    if (gameMode != "GunGame")
        RoundKills = p.Get<int>(std::string(keys::room::RoundKills)).value_or(RoundKills);
    if (offline_) {
        mapUID = p.Get<std::string>(std::string(keys::room::MapUID)).value_or("");
        nextMapUID = p.Get<std::string>(std::string(keys::room::NextMapUID)).value_or("");
    }
}

void RoomMultiplayerMenu::ResetCounters(Network& net) {
    if (!net.inRoom()) return;
    net.SetPlayerCustomProperty(std::string(keys::player::TeamName),
                                std::string(vocabulary::TeamName(TeamTitles::Spectators)));
    net.SetPlayerCustomProperty(std::string(keys::player::Kills), 0);
    net.SetPlayerCustomProperty(std::string(keys::player::Deaths), 0);
    // Each client resets its own player, but the room's scores belong to the master. Without this
    // return, anyone joining a running match would set the team scores back to 0.
    if (!net.isMasterClient()) return;
    for (auto key : {keys::room::Team1Score, keys::room::Team2Score, keys::room::Team3Score})
        net.SetRoomCustomProperty(std::string(key), 0);
}

// Takes the room's weapon list online and offline under different conditions. When a list is
// missing or holds no known code, AllowedWeapons keeps the value it already had.
void RoomMultiplayerMenu::SetUpAllowedWeapons(Network& net) {
    auto room = net.room();
    if (!room) return;
    auto allowed = room->customProperties.Get<std::string>(std::string(keys::room::WeaponsAllowed));
    std::string& current = Statics(GetWorld()).AllowedWeapons;
    // Tests the room's name, not its mode: OnlineRoomName turns "Arena" into "Arena: Wave
    // Survival", so such a room skips the first branch.
    bool waveRoom = room->name.find(kWaveSurvival) != std::string::npos;
    if (allowed && !waveRoom && !offline_) {
        if (gameMode == "GunGame") return;  // GunGame hands out its own weapons
        if (gameMode == kWaveSurvival)
            RecheckWaveWeapons();
        else if (HasWeaponCode(*allowed))
            current = *allowed;
    } else if (offline_) {
        std::string w = allowed.value_or("");
        GetWorld().log().Infof("IN GAME WEAPONS ALLOWED ({})", w);
        // Offline, the text must contain "WEP" as well as a known code before it replaces the
        // current list.
        if (w.find("WEP") != std::string::npos && HasWeaponCode(w)) current = w;
    }
    // An online "Wave Survival" room: the wave manager asks at each wave.
}

// Null when the controller's object has no wave manager; both callers allow for that.
IConfiguredWaves* RoomMultiplayerMenu::Waves() const {
    return gameObject().GetComponent<IConfiguredWaves>();
}

// Only the master reads the wave list; the others learn the result through the two RPCs, so all
// clients work from the same list.
void RoomMultiplayerMenu::RecheckWaveWeapons() {
    World& world = GetWorld();
    Network& net = Network::Of(world);
    if (!net.isMasterClient()) return;
    auto* view = GetComponent<NetworkView>();
    IConfiguredWaves* waves = Waves();
    if (!view || !waves) return;
    int wave = waves->CurrentWave();
    if (wave < 0 || wave >= waves->WaveCount()) {
        // A wave list shorter than the wave counter: keep the weapons rather than read past it.
        world.log().Warningf("Wave {} is not in the wave list of {}; allowed weapons unchanged",
                             wave, waves->WaveCount());
        return;
    }
    std::string guns = waves->GunsAllowed(wave);
    // Clear goes before set; the other way round, the new list would be wiped. Guns without a
    // known code are sent as "", which leaves the allowed list empty.
    view->RPC("RPCClearAllowed", RpcTarget::AllBuffered);
    view->RPC("RPCSetAllowedWeapons", RpcTarget::AllBuffered, HasWeaponCode(guns) ? guns : "");
}

void RoomMultiplayerMenu::RPCClearAllowed() {
    Statics(GetWorld()).AllowedWeapons.clear();
}

void RoomMultiplayerMenu::RPCSetAllowedWeapons(std::string allowed) {
    Statics(GetWorld()).AllowedWeapons = std::move(allowed);
    ChangeWeaponAutomatically = true;
}

// The interface is no Component itself, so a cross cast reaches the component behind it. With no
// wave manager the cast gives null and nothing happens.
void RoomMultiplayerMenu::DisableWave() {
    if (auto* waves = dynamic_cast<Component*>(Waves())) waves->SetEnabled(false);
}

// Holds delayAction true for 0.3 seconds. Only this sequence is suspended at the wait, so Awake
// carries on with the flag already raised.
Sequence RoomMultiplayerMenu::DelayActionGuard() {
    delayAction = true;
    co_await Wait(0.3);
    delayAction = false;
}

void RoomMultiplayerMenu::Start() {
    World& world = GetWorld();
    if (auto* hud = world.FindObjectOfType<IMatchHud>()) hud->SetupGameMode(gameMode);
    // Points set in content win; the tag search fills the list only when content left it empty.
    if (AISpawnPoints.empty())
        for (GameObject* p : world.FindGameObjectsWithTag("waveSpawn"))
            AISpawnPoints.push_back(Ref(p));
    world.render().fog = IsZombieMode(gameMode);
    // Looked up once: bot spawning runs every frame and the scene walk is not free.
    if (auto* bots = world.FindObjectOfType<IMatchBots>())
        bots_ = Ref<Component>(dynamic_cast<Component*>(bots));
    if (gameMode == "GunGame")
        for (auto* gunGame : world.FindObjectsOfType<IGunGameSetup>()) gunGame->SetUpGunGame();
}

// Clears the shared instance only while it still points here, so a controller that registered
// later is not thrown out by the old one's end.
void RoomMultiplayerMenu::OnDestroy() {
    auto& instance = GetWorld().Instance<RoomMultiplayerMenu>();
    if (instance.Get() == this) instance.Reset();
}

// Replaces the local player's body: the old one goes first, then the team is published, then the
// new one is made. Outside a room the method stops after removing the old body.
void RoomMultiplayerMenu::SpawnPlayer(const std::string& teamName) {
    World& world = GetWorld();
    Network& net = Network::Of(world);
    if (GameObject* old = Player.Get()) net.Destroy(*old);
    Player.Reset();
    if (!net.inRoom()) return;
    if (GameObject* helper = enableHelper.Get()) helper->SetActive(true);
    auto team = vocabulary::TeamFromName(teamName);
    if (!team) {
        // Other clients read this property as a team: never publish a name they cannot place.
        world.log().Warningf("SpawnPlayer: unknown team \"{}\"; joining as a spectator", teamName);
        team = TeamTitles::Spectators;
    }
    // Published before the spawn is tried, so the team property is already set even when SpawnInto
    // then fails.
    net.SetPlayerCustomProperty(std::string(keys::player::TeamName),
                                std::string(vocabulary::TeamName(*team)));
    const AllTeams* teams[] = {&team_1, &team_2, &team_3};
    bool spawned = true;
    for (int slot = 0; slot < 3; ++slot)
        if (teams[slot]->teamName == vocabulary::TeamName(*team)) {
            spawned = SpawnInto(*teams[slot], slot, net);
            break;
        }
    // A failed spawn keeps the overview so the screen never goes blank.
    if (!spawned) return;
    if (GameObject* camera = roomCamera.Get()) camera->SetActive(false);
    if (auto* hud = world.FindObjectOfType<IMatchHud>()) hud->HideMainMenuTab();
}

// Puts the local character at a random live point of the team and returns false when there is no
// point, no template or no object. Player is set only on success, so after a failure it stays
// empty, as SpawnPlayer left it.
bool RoomMultiplayerMenu::SpawnInto(const AllTeams& team, int slot, Network& net) {
    World& world = GetWorld();
    std::vector<Transform*> points = team.LiveSpawnPoints();
    if (points.empty()) {
        world.log().Warningf("SpawnPlayer: team \"{}\" has no spawn point; nobody spawns",
                             team.teamName);
        return false;
    }
    // The empty list has been dealt with above, so there is at least index 0; with four points the
    // choice is among 0 to 3.
    Transform* point = points[world.random().Range(0, static_cast<int>(points.size()))];
    // Relies on TeamTitles numbering the teams in the order of SpawnPlayer's array: slot 0 is
    // team_1, slot 1 team_2 and slot 2 team_3.
    auto title = static_cast<TeamTitles>(slot);
    std::string name =
        spawn_rules::CharacterName(world, title, offline_, playerTeam1, playerTeam2);
    std::string path = spawn_rules::CharacterTemplate(world, title, name);
    GameObject* character =
        path.empty() ? nullptr : net.Instantiate(path, point->position(), point->rotation(), 0);
    if (!character) return false;
    character->SetName(net.nickname());
    // The figure is for the others to see; from inside it, it would only cover the view.
    if (Transform* body = character->transform().Find("Body"))
        for (MeshRenderer* r : body->gameObject().GetComponentsInChildren<MeshRenderer>(true))
            r->SetEnabled(false);
    // This reference is how the next SpawnPlayer finds the body it has to destroy.
    Player = Ref(character);
    MatchEventLog::Of(world).Write(
        "spawn", LocalActor(net),
        {{"team", team.teamName}, {"template", path}, {"position", point->position()}});
    return true;
}

void RoomMultiplayerMenu::Update() {
    World& world = GetWorld();
    Network& net = Network::Of(world);
    // LeaveRoom frees the cursor offline and sets isPaused to false; without this test the next
    // frame would lock the cursor again. Music and score lines go on regardless.
    if (!isLeaving) {
        if (net.isMasterClient())
            if (auto* bots = dynamic_cast<IMatchBots*>(bots_.Get())) bots->SpawnBotsOnMaster();
        if (world.input().GetKeyDown(KeyCode::P)) ToggleFullScreen();
        if (GameObject* helper = enableHelper.Get()) helper->SetActive(!isPaused);
        world.input().SetCursorLocked(!isPaused);
        world.Statics<MatchPause>().isPaused = isPaused;  // the look holds still under the menu
        ReportPing(net);
    }
    PlayMusicForMode();
    UpdateScoreLines(net);
}

void RoomMultiplayerMenu::ReportPing(Network& net) {
    if (!net.inRoom()) return;
    World& world = GetWorld();
    double now = world.time().time;
    // NaN passes the <= 0 test, so the isfinite check is needed as well. Adding a period of 0
    // would never move nextUpdateTime past now.
    if (updateRate <= 0 || !std::isfinite(updateRate)) {
        // No period to step by: report once a frame instead of looping for ever.
        net.SetPlayerCustomProperty(std::string(keys::player::Ping), net.GetPing());
        nextUpdateTime = now;
        return;
    }
    // Drops missed periods instead of making up for them. With a rate of 0.5, now at 10 and
    // nextUpdateTime at 3, the loop would send 14 times; moved to 9.98 by a 0.02 second frame, it
    // sends once and ends at 10.48.
    if (nextUpdateTime < now - updateRate) nextUpdateTime = now - world.time().frameDeltaTime;
    while (nextUpdateTime < now) {
        net.SetPlayerCustomProperty(std::string(keys::player::Ping), net.GetPing());
        nextUpdateTime += updateRate;
    }
}

// Sets both music objects to opposite states on each call, so just one plays for the mode; a
// missing object is skipped.
void RoomMultiplayerMenu::PlayMusicForMode() {
    bool zombies = IsZombieMode(gameMode);
    if (GameObject* music = audioTdmDm.Get()) music->SetActive(!zombies);
    if (GameObject* music = audioZombieMode.Get()) music->SetActive(zombies);
}

void RoomMultiplayerMenu::ToggleFullScreen() {
    // On a desktop the key simply flips full screen; touch devices never press it.
    Screen& screen = GetWorld().screen();
    screen.SetResolution(screen.width, screen.height, !screen.fullScreen);
}

// Does nothing without a connection. Offline and online part ways after the pause is lifted, since
// only an online room may have someone to take over as master.
void RoomMultiplayerMenu::LeaveRoom() {
    World& world = GetWorld();
    Network& net = Network::Of(world);
    if (!net.connected()) return;
    isPaused = false;
    if (offline_) {
        isLeaving = true;
        net.LeaveRoom();
        world.input().SetCursorLocked(false);
        return;
    }
    // Must come before net.LeaveRoom: the handover needs the room, its player list and this
    // client's role as master.
    HandOverMaster(net);
    net.LeaveRoom();
}

void RoomMultiplayerMenu::HandOverMaster(Network& net) {
    auto room = net.room();
    if (!room || room->playerCount <= 1 || !net.isMasterClient()) return;
    // An answer of 0 means no successor was found, and the master is then left unchanged.
    int next = spawn_rules::NextMasterActor(net.playerList(), net.masterClient().ID);
    if (next != 0) net.SetMasterClient(net.PlayerById(next));
}

void RoomMultiplayerMenu::OnLeftRoom() {
    isPaused = false;
    rankingStale_ = true;
    if (GameObject* camera = roomCamera.Get()) camera->SetActive(true);
    // The flag is tested before StartSceneChange sets it. If a disconnect follows a normal leave,
    // OnDisconnected finds it set and writes no second "left" event.
    if (!sceneChangeStarted_)
        MatchEventLog::Of(GetWorld()).Write("left", actor_, {{"reason", "leave"}});
    StartSceneChange();
}

void RoomMultiplayerMenu::OnDisconnected(DisconnectCause cause) {
    World& world = GetWorld();
    if (auto* hud = world.FindObjectOfType<IMatchHud>()) hud->RemovePlayerFromList(nullptr);
    world.input().SetCursorLocked(false);
    world.log().Warningf("Disconnected from the room service ({})", DisconnectCauseName(cause));
    isPaused = false;
    rankingStale_ = true;
    if (!sceneChangeStarted_)
        MatchEventLog::Of(world).Write("left", actor_, {{"reason", "disconnected"}});
    StartSceneChange();
}

void RoomMultiplayerMenu::StartSceneChange() {
    if (sceneChangeStarted_) return;  // leaving and losing the link both end up here
    sceneChangeStarted_ = true;
    // Uses the mode noted in Awake, so the choice of menu does not depend on the network's state
    // after leaving.
    StartSequence(ChangeScene(offline_ ? "MainSP" : "Main"));
}

// The scene name is taken by value because the sequence outlives the call: a reference to the
// caller's temporary string would dangle after the wait.
Sequence RoomMultiplayerMenu::ChangeScene(std::string scene) {
    World& world = GetWorld();
    // Messages are held from here until a later controller's Awake turns the queue on again, so
    // none are handled during the wait and the load.
    Network::Of(world).SetMessageQueueRunning(false);
    // Real seconds: a paused game (time scale 0) must still get out of the room.
    co_await WaitRealtime(1.0);
    // The load ends this sequence with its owner: the map scene goes when the menu arrives.
    world.sceneManager().LoadSceneAsync(scene);
    world.input().SetCursorLocked(false);
}

}  // namespace vx::game
