// r_GameUIController: widgets filled from what the match, weapons and health push in, the team
// lists kept one row per player, and the join, resume and leave buttons.
#include "r_GameUIController.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "HudText.h"
#include "TeamMenuRules.h"
#include "r_BloodyScreen.h"
#include "r_PlayerListItem.h"
#include "game/common/GameKeys.h"
#include "game/common/NetworkNames.h"
#include "game/match/RoomMultiplayerMenu.h"
#include "game/weapons/PlayerDamage.h"
#include "game/weapons/WhoKilledWho.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/net/Network.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vx::game {

namespace {

// Drives the match HUD from two sides: setters called from outside write single widgets at once,
// while Update polls the match and the network for health, team rows and join buttons. Awake
// registers the controller and wires the buttons, Start reads the mode, and SetupGameMode later
// replaces that mode and picks the panels it needs. The mode, the row table m_Players and the
// match's static team counts are shared: RefreshTeamLists writes the counts and RefreshJoinButtons
// reads them, so their order in Update matters. Widget references may be empty, so the helpers
// here check each one and change a widget only when its state differs.
void Show(const Ref<GameObject>& o, bool on) {
    if (GameObject* go = o.Get(); go && go->activeSelf() != on) go->SetActive(on);
}

// Score lines and the leading-player line are shown and hidden through their parent.
void ShowParent(const Ref<Text>& t, bool on) {
    Text* text = t.Get();
    if (!text) return;
    Transform* parent = text->transform().parent();
    // A text at the root of its hierarchy has no parent to toggle, so its own object is switched
    // instead.
    GameObject& target = parent ? parent->gameObject() : text->gameObject();
    if (target.activeSelf() != on) target.SetActive(on);
}

void ShowSelf(const Ref<Text>& t, bool on) {
    if (Text* text = t.Get(); text && text->gameObject().activeSelf() != on)
        text->gameObject().SetActive(on);
}

// Comparing first leaves the widget untouched when the line already reads the same.
void Write(const Ref<Text>& t, std::string s) {
    if (Text* text = t.Get(); text && text->text != s) text->text = std::move(s);
}

// A line set every frame is formatted again only when what it shows changed (or someone else
// wrote over it).
template <class Key, class Format>
void WriteCached(const Ref<Text>& t, r_GameUIController::LineCache<Key>& cache, const Key& key,
                 Format format) {
    Text* text = t.Get();
    // Returning before the cache is filled keeps a missing widget from being remembered as already
    // written.
    if (!text) return;
    // The key starts empty, so the first call formats whatever the value is. Comparing the
    // widget's text as well as the key is what catches a line overwritten elsewhere.
    if (cache.key && *cache.key == key && text->text == cache.text) return;
    cache.key = key;
    cache.text = format();
    if (text->text != cache.text) text->text = cache.text;
}

// A text that carries what another player chose is never read as markup.
void WritePlain(const Ref<Text>& t, std::string s) {
    // Markup is switched off before the string goes in, so a chosen name holding tags is not
    // styled by them.
    if (Text* text = t.Get()) text->supportRichText = false;
    Write(t, std::move(s));
}

// The shown score lines (and the leading player) stack from the top without gaps.
void StackShown(std::initializer_list<const Ref<Text>*> lines) {
    // The argument order is the order on screen. With three shown parents 30 high, y becomes 0, 36
    // and 72; with the second hidden, the third gets 36.
    float y = 0;
    for (const Ref<Text>* t : lines) {
        Text* text = t->Get();
        Transform* parent = text ? text->transform().parent() : nullptr;
        auto* rect = parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
        // A hidden line is passed over before y grows, so it takes up no room.
        if (!rect || !parent->gameObject().activeSelf()) continue;
        rect->anchoredPosition.y = y;
        y += rect->sizeDelta.y + 6;
    }
}

void Arrange(GameObject* list) {
    if (auto* grid = list ? list->GetComponent<GridLayoutGroup>() : nullptr) grid->Arrange();
}

// A player without the team property reads as being on the team "", so comparisons with LastTeam
// need no separate missing case.
std::string TeamOf(const NetworkPlayer& p) {
    return p.customProperties.Get<std::string>(std::string(keys::player::TeamName)).value_or("");
}

}  // namespace

// Callers must check for null: the slot is emptied when the registered controller is destroyed.
r_GameUIController* r_GameUIController::instance(World& world) {
    return world.Instance<r_GameUIController>().Get();
}

// The newest controller wins. Whether the older one is torn down at once or later, the slot ends
// up naming this one, because OnDestroy clears it only for the object it still names.
void r_GameUIController::Awake() {
    World& world = GetWorld();
    auto& slot = world.Instance<r_GameUIController>();
    if (r_GameUIController* older = slot.Get(); older && older != this) world.Destroy(*older);
    slot = Ref(this);
    PublishPlayerHud(world, this);
    WireButtons();
}

void r_GameUIController::OnDestroy() {
    World& world = GetWorld();
    auto& slot = world.Instance<r_GameUIController>();
    if (slot.Get() == this) slot.Reset();
    UnpublishPlayerHud(world, *this);
}

// Looked up on each call rather than kept, so a match that has been replaced or has gone is
// noticed. Callers check for null.
RoomMultiplayerMenu* r_GameUIController::Match() const {
    return GetWorld().Instance<RoomMultiplayerMenu>().Get();
}

void r_GameUIController::WireButtons() {
    if (Button* b = m_ResumeButton.Get())
        b->onClick.AddListener([this] {
            // The match is fetched when the button is pressed, not when it is wired, since Awake
            // may run before a match exists.
            RoomMultiplayerMenu* match = Match();
            // Without a character there is nothing to go back to: the menu stays.
            if (!match || !match->Player.Get()) return;
            match->isPaused = false;
            HideMainMenuTab();
        });
    if (Button* b = m_LeaveRoomButton.Get())
        b->onClick.AddListener([this] {
            if (RoomMultiplayerMenu* match = Match()) match->LeaveRoom();
        });
    PressJoin(m_JoinTeam1Button, TeamTitles::Team1);
    PressJoin(m_JoinTeam2Button, TeamTitles::Team2);
    PressJoin(m_JoinTeam3Button, TeamTitles::TeamZombies);
}

// The listener keeps a Ref instead of the raw pointer, so it can tell whether the button still
// exists when the press is handled.
void r_GameUIController::PressJoin(Ref<Button> button, TeamTitles team) {
    if (Button* b = button.Get())
        b->onClick.AddListener([this, button, team] {
            JoinTeam(team);
            // Greyed out after the join so that a second press does not repeat it at once.
            // RefreshJoinButtons may set the state again on a later Update.
            if (Button* pressed = button.Get()) pressed->interactable = false;
        });
}

void r_GameUIController::Start() {
    RoomMultiplayerMenu* match = Match();
    // Without a match the mode stays empty until SetupGameMode supplies one.
    mode_ = match ? match->gameMode : "";
    GetWorld().log().Infof("Game mode: {}", mode_);
    team_menu::ButtonStates shown = team_menu::ShownButtons(mode_);
    auto apply = [](const Ref<Button>& b, std::optional<bool> on) {
        // A state with no value leaves the button as the scene set it, which is different from
        // false, which hides it.
        if (Button* button = b.Get(); button && on) button->gameObject().SetActive(*on);
    };
    apply(m_JoinTeam1Button, shown.team1);
    apply(m_JoinTeam2Button, shown.team2);
    apply(m_JoinTeam3Button, shown.team3);
}

// --- what other parts push in ---

void r_GameUIController::DeactivateAllUI() {
    for (const Ref<Text>* t : {&m_Team1ScoreText, &m_Team2ScoreText, &m_Team3ScoreText,
                               &m_LeadingPlayerText})
        ShowParent(*t, false);
    for (const Ref<Text>* t : {&m_WaveText, &m_ZombiesText, &m_WaveStartingText}) ShowSelf(*t, false);
    for (const Ref<GameObject>* list : {&m_Team1ScoreContent, &m_Team2ScoreContent,
                                        &m_Team5ScoreContent, &m_TeamFFAContent,
                                        &m_TeamSpectatorsContent})
        Show(*list, false);
}

// Everything is hidden first and then the chosen mode's parts are shown, so it can be called again
// for another mode. A mode that matches no branch gets no score lines. Storing mode_ also makes
// the next RefreshTeamLists rebuild, because the mode is part of ListsSource.
void r_GameUIController::SetupGameMode(const std::string& mode) {
    mode_ = mode;
    DeactivateAllUI();
    if (mode == "DM" || mode == "GunGame") {
        ShowParent(m_Team3ScoreText, true);
        Show(m_TeamFFAContent, true);
        Show(m_WaveModeUIParent, false);
    } else if (mode == "TDM") {
        ShowParent(m_Team1ScoreText, true);
        ShowParent(m_Team2ScoreText, true);
        Show(m_Team1ScoreContent, true);
        Show(m_Team2ScoreContent, true);
        Show(m_WaveModeUIParent, false);
    } else if (mode == "Zombies") {
        ShowParent(m_Team1ScoreText, true);
        ShowParent(m_Team3ScoreText, true);
        Show(m_Team1ScoreContent, true);
        // The zombies' rows live in the Team5 list, the one ListOf returns for TeamZombies, while
        // their score uses the third line.
        Show(m_Team5ScoreContent, true);
        Show(m_WaveModeUIParent, false);
    } else if (mode == "Wave Survival") {
        Show(m_Team1ScoreContent, true);
        Show(m_Team2ScoreContent, true);
        Show(m_WaveModeUIParent, true);
    }
    // The spectators' list is in every mode's menu: it is where everybody starts.
    if (team_menu::ShownButtons(mode).team1) Show(m_TeamSpectatorsContent, true);
    // Stacking comes last because it reads which parents are active.
    StackScoreLines();
}

void r_GameUIController::StackScoreLines() {
    StackShown({&m_Team1ScoreText, &m_Team2ScoreText, &m_Team3ScoreText, &m_LeadingPlayerText});
}

void r_GameUIController::SetTeamScoreText(int team, int currentScore, int maxScore,
                                          const std::string& teamName) {
    const Ref<Text>* lines[] = {&m_Team1ScoreText, &m_Team2ScoreText, &m_Team3ScoreText};
    // Teams count from 1 and the arrays from 0: team 2 uses index 1 for both its line and its
    // cache. A number outside 1 to 3 is ignored.
    if (team < 1 || team > 3) return;
    WriteCached(*lines[team - 1], scoreLines_[team - 1],
                std::tuple(currentScore, maxScore, teamName),
                [&] { return hud_text::ScoreLine(teamName, currentScore, maxScore); });
}

void r_GameUIController::SetLeadingPlayer(const std::string& leadingPlayer) {
    Text* line = m_LeadingPlayerText.Get();
    Transform* parent = line ? line->transform().parent() : nullptr;
    // Read before the line is shown, so the stack is laid out again only when the line goes from
    // hidden to shown and not on each call.
    bool wasShown = parent && parent->gameObject().activeSelf();
    ShowParent(m_LeadingPlayerText, true);
    if (!wasShown) StackScoreLines();
    // The name is another player's choice, so markup is off here too; WriteCached does not do that
    // by itself.
    if (Text* text = m_LeadingPlayerText.Get()) text->supportRichText = false;
    WriteCached(m_LeadingPlayerText, leadingLine_, leadingPlayer,
                [&] { return "Leading Player : " + hud_text::Bounded(leadingPlayer); });
}

void r_GameUIController::SetWeaponSelection(const std::string& weaponName) {
    // The icon is found by name: a weapon called "Rifle" loads "GunImage/Rifle", so a renamed
    // weapon needs its texture renamed with it.
    if (RawImage* icon = m_WeaponIcon.Get()) icon->SetTexture("GunImage/" + weaponName);
    WritePlain(m_WeaponNameText, hud_text::Bounded(weaponName));
}

void r_GameUIController::SetPlayerHealth(float current) {
    // By bits: -0 and 0 compare equal but are written differently.
    WriteCached(m_PlayerHealthText, healthLine_, std::bit_cast<std::uint32_t>(current),
                [&] { return network_names::GeneralFormat(current); });
}

void r_GameUIController::SetPlayerAmmo(bool unlimited, int bulletsLeft, float clips) {
    // The clips go into the key by their bits, as health does. This also lets a NaN match itself,
    // where a float comparison would format the line again on each call.
    WriteCached(m_PlayerAmmoText, ammoLine_, std::tuple(unlimited, bulletsLeft, std::bit_cast<std::uint32_t>(clips)),
                [&] { return hud_text::AmmoLine(unlimited, bulletsLeft, clips); });
}

void r_GameUIController::OnLocalPlayerHit() {
    // With no overlay registered the hit simply has no flash.
    if (r_BloodyScreen* blood = r_BloodyScreen::instance(GetWorld())) blood->OnHit();
}

void r_GameUIController::SetWaveText(int current, int max) {
    ShowSelf(m_WaveText, true);
    Write(m_WaveText, "Wave (" + std::to_string(current) + "/" + std::to_string(max) + ")");
}

void r_GameUIController::SetZombiesText(int current, int max) {
    ShowSelf(m_ZombiesText, true);
    Write(m_ZombiesText, "Zombies (" + std::to_string(current) + "/" + std::to_string(max) + ")");
}

void r_GameUIController::SetWaveStartingText(bool enabled, const std::string& text) {
    // Switching the line off keeps its old text, and the text argument is then ignored.
    ShowSelf(m_WaveStartingText, enabled);
    if (enabled) Write(m_WaveStartingText, text);
}

// Opens the shared parent even for false and changes no panel but its own. A caller that wants a
// single result on screen passes false to ShowLose, and the same holds the other way round.
void r_GameUIController::ShowWin(bool value) {
    Show(m_WinLoseParent, true);
    Show(m_VictoryPanel, value);
}

void r_GameUIController::ShowLose(bool value) {
    Show(m_WinLoseParent, true);
    Show(m_LosePanel, value);
}

// Hides the parent alone; the two panels keep their own active flags until ShowWin or ShowLose
// sets them.
void r_GameUIController::ResetWinLose() { Show(m_WinLoseParent, false); }

void r_GameUIController::HideMainMenuTab() { Show(m_MainMenuTab, false); }

bool r_GameUIController::MenuOpen() const {
    const GameObject* menu = m_MainMenuTab.Get();
    // Asks about the whole hierarchy, so a menu that is active itself but lies under a hidden
    // parent counts as closed.
    return menu && menu->activeInHierarchy();
}

void r_GameUIController::CheckIfMenuOpenOnRestartOrDie() {
    RoomMultiplayerMenu* match = Match();
    if (!match || !match->isPaused) return;
    Show(m_MainMenuTab, true);
    match->isPaused = false;
}

// --- the player lists ---

std::vector<NetworkPlayer> r_GameUIController::GetPlayersInTeam(
    const std::string& teamName, const std::vector<NetworkPlayer>& allPlayers) {
    std::vector<NetworkPlayer> out;
    for (const NetworkPlayer& p : allPlayers)
        if (auto team = p.customProperties.Get<std::string>(std::string(keys::player::TeamName));
            team && *team == teamName)
            out.push_back(p);
    return out;
}

// Null also stands for a list the scene lacks, so callers check it. The free-for-all list belongs
// to no team and is handled in ControlContentItem.
GameObject* r_GameUIController::ListOf(TeamTitles team) const {
    switch (team) {
        case TeamTitles::Team1: return m_Team1ScoreContent.Get();
        case TeamTitles::Team2: return m_Team2ScoreContent.Get();
        case TeamTitles::TeamZombies: return m_Team5ScoreContent.Get();
        case TeamTitles::Spectators: return m_TeamSpectatorsContent.Get();
    }
    return nullptr;
}

// The pointer leads into m_Players and lasts only until a row is added or erased.
Players* r_GameUIController::Find(const NetworkPlayer& player) {
    for (Players& e : m_Players)
        if (e.pl == player) return &e;
    return nullptr;
}

bool r_GameUIController::ControlControlContains(const NetworkPlayer& player) const {
    for (const Players& e : m_Players)
        if (e.pl == player) return true;
    return false;
}

// Compares the team recorded with the row against the property in the entry passed in. A player
// without a row counts as unchanged.
bool r_GameUIController::HasChangedTeam(const NetworkPlayer& pl) const {
    for (const Players& e : m_Players)
        if (e.pl == pl) return e.LastTeam != TeamOf(pl);
    return false;
}

Players r_GameUIController::SetPlayer(const NetworkPlayer& pl, Ref<r_PlayerListItem> content,
                                      const std::string& teamName) {
    return Players(pl, content, teamName);
}

void r_GameUIController::MoveRow(Players& entry, TeamTitles list, const std::string& team) {
    // Recorded before the checks below, so the change counts as handled even when the row or the
    // target list is missing.
    entry.LastTeam = team;
    r_PlayerListItem* row = entry.myContentItem.Get();
    GameObject* to = ListOf(list);
    if (!row || !to) return;
    Transform* from = row->transform().parent();
    // A row already in place is left alone, which spares both lists a new layout.
    if (from == &to->transform()) return;
    row->transform().SetParent(&to->transform(), false);
    // The old list is arranged after the row has left, to close the gap; the new one, to give the
    // row its place.
    Arrange(from ? &from->gameObject() : nullptr);
    Arrange(to);
}

// Gives a player a row on the first call and on later ones moves it when the team property differs
// from LastTeam. It can add to m_Players, so pointers and iterators into that vector must not be
// held across a call.
void r_GameUIController::ControlContentItem(TeamTitles teamTitle, const NetworkPlayer& player,
                                            const std::string& teamName) {
    World& world = GetWorld();
    Players* entry = Find(player);
    if (!entry) {
        GameObject* list = ListOf(teamTitle);
        GameObject* templ = m_TeamContentItem.Get();
        // A scene without the list or the row template shows no rows rather than failing.
        if (!list || !templ) return;
        GameObject& copy = world.Instantiate(*templ, {}, {}, &list->transform());
        // The copy is switched on explicitly, so the template itself may stay hidden in the scene.
        copy.SetActive(true);
        auto* row = copy.GetComponent<r_PlayerListItem>();
        if (!row) {
            // Without this each refresh would leave one more useless copy in the list, because no
            // entry is recorded for it.
            world.Destroy(copy);
            return;
        }
        row->SetupPlayer(player);
        m_Players.push_back(SetPlayer(player, Ref(row), teamName));
        Arrange(list);
        // Taken after push_back, which may move the vector's storage.
        entry = &m_Players.back();
    } else if (mode_ == "DM" || mode_ == "GunGame") {
        r_PlayerListItem* row = entry->myContentItem.Get();
        GameObject* ffa = m_TeamFFAContent.Get();
        if (row && ffa && row->transform().parent() != &ffa->transform()) {
            Transform* from = row->transform().parent();
            row->transform().SetParent(&ffa->transform(), false);
            Arrange(from ? &from->gameObject() : nullptr);
            Arrange(ffa);
        }
    }
    // The stored player is renewed before the team check. This does not hide a change, because
    // HasChangedTeam compares with LastTeam and not with the stored copy.
    entry->pl = player;
    if (!HasChangedTeam(player)) return;
    std::string team = TeamOf(player);
    const std::string spectators(vocabulary::TeamName(TeamTitles::Spectators));
    if (mode_ == "DM" || mode_ == "GunGame") {
        // The free-for-all list is no team's: move there by hand.
        entry->LastTeam = team;
        r_PlayerListItem* row = entry->myContentItem.Get();
        if (GameObject* ffa = m_TeamFFAContent.Get(); row && ffa) {
            row->transform().SetParent(&ffa->transform(), false);
            Arrange(ffa);
        }
        world.log().Info(mode_ == "DM" ? "ControlContentItem() DM" : "ControlContentItem() GunGame");
    } else if (RoomMultiplayerMenu* match = Match()) {
        // The match's names are tried in the order one, two, three, and the first one found inside
        // the player's team string decides the list. Team names must therefore not contain one
        // another.
        const std::string* names[] = {&match->team_1.teamName, &match->team_2.teamName,
                                      &match->team_3.teamName};
        const TeamTitles lists[] = {TeamTitles::Team1, TeamTitles::Team2, TeamTitles::TeamZombies};
        bool moved = false;
        for (int i = 0; i < 3 && !moved; ++i)
            // An empty name is inside every string: it must not claim every player.
            if (!names[i]->empty() && team.find(*names[i]) != std::string::npos) {
                MoveRow(*entry, lists[i], team);
                moved = true;
            }
        if (!moved && team.find(spectators) != std::string::npos)
            MoveRow(*entry, TeamTitles::Spectators, team);
    }
    // For a row the branch above has already put among the spectators, MoveRow stops at its parent
    // check.
    if (team.find(spectators) != std::string::npos) MoveRow(*entry, TeamTitles::Spectators, team);
}

void r_GameUIController::CleanupUI(const std::string& player) {
    // Matches by nickname, not by player identity, and removes the first match only. It returns
    // right after the erase, which invalidates the iterator.
    for (auto it = m_Players.begin(); it != m_Players.end(); ++it)
        if (it->pl.nickname == player) {
            if (r_PlayerListItem* row = it->myContentItem.Get()) GetWorld().Destroy(row->gameObject());
            m_Players.erase(it);
            return;
        }
}

void r_GameUIController::RemovePlayerFromList(const NetworkPlayer* player) {
    if (!player) return;
    for (auto it = m_Players.begin(); it != m_Players.end(); ++it)
        if (it->pl == *player) {
            GameObject* list = nullptr;
            if (r_PlayerListItem* row = it->myContentItem.Get()) {
                Transform* parent = row->transform().parent();
                // The list is remembered before the row is detached, because afterwards the row no
                // longer knows where it was.
                list = parent ? &parent->gameObject() : nullptr;
                row->transform().SetParent(nullptr, false);  // out of the list's layout at once
                GetWorld().Destroy(row->gameObject());
            }
            m_Players.erase(it);
            // Arranged once the row is out, so the remaining rows close up. Arrange accepts null
            // when there was no row or parent.
            Arrange(list);
            GetWorld().log().Info("Removing player from list");
            return;
        }
}

// The returned reference is to a member that is filled again after a room revision, so pointers
// into it should not be kept between frames. Outside a room the list is empty.
const std::vector<NetworkPlayer>& r_GameUIController::RoomPlayers() {
    Network& net = Network::Of(GetWorld());
    // Copied again only once the room has changed: every row asks for it.
    if (!playersRevision_ || *playersRevision_ != net.roomRevision()) {
        roomPlayers_ = net.inRoom() ? net.playerList() : std::vector<NetworkPlayer>{};
        playersRevision_ = net.roomRevision();
    }
    return roomPlayers_;
}

// The pointer leads into the RoomPlayers copy and is good only until that copy is next renewed.
const NetworkPlayer* r_GameUIController::RoomPlayer(int actor) {
    for (const NetworkPlayer& p : RoomPlayers())
        if (p.ID == actor) return &p;
    return nullptr;
}

// --- joining ---

std::string r_GameUIController::TeamNameOf(const RoomMultiplayerMenu& match, TeamTitles team) const {
    // The names come from the match and not from the fixed vocabulary. Spectators give "", which
    // JoinTeam treats as nothing to join.
    switch (team) {
        case TeamTitles::Team1: return match.team_1.teamName;
        case TeamTitles::Team2: return match.team_2.teamName;
        case TeamTitles::TeamZombies: return match.team_3.teamName;
        case TeamTitles::Spectators: break;
    }
    return "";
}

void r_GameUIController::JoinTeam(TeamTitles teamTitles) {
    RoomMultiplayerMenu* match = Match();
    if (!match || teamTitles == TeamTitles::Spectators) return;
    std::string name = TeamNameOf(*match, teamTitles);
    if (name.empty()) return;
    // A player with a character changes team in place; one without is spawned into the team. Both
    // paths then close the menu through AnnounceJoin.
    if (match->Player.Get())
        SwapTeams(name);
    else
        match->SpawnPlayer(name);
    AnnounceJoin(*match, teamTitles);
}

void r_GameUIController::SwapTeams(const std::string& teamName) {
    RoomMultiplayerMenu* match = Match();
    Network& net = Network::Of(GetWorld());
    if (!net.inRoom()) return;
    // RefreshTeamLists and RefreshJoinButtons read this property, so setting it is what moves the
    // row and changes the button rules. The character is told separately and may be absent.
    net.SetPlayerCustomProperty(std::string(keys::player::TeamName), teamName);
    if (GameObject* character = match ? match->Player.Get() : nullptr)
        character->SendMessage("SwapTeams", teamName);
}

// The word sent is the vocabulary name for the first two teams, whatever the match calls them, and
// "battle" for the zombies' side. Spectators return early, leaving the menu and the pause as they
// are.
void r_GameUIController::AnnounceJoin(RoomMultiplayerMenu& match, TeamTitles team) {
    std::string word;
    if (team == TeamTitles::Team1 || team == TeamTitles::Team2)
        word = std::string(vocabulary::TeamName(team));
    else if (team == TeamTitles::TeamZombies)
        word = "battle";
    else
        return;
    match.isPaused = false;
    HideMainMenuTab();
    match.gameObject().SendMessage("PlayerJoinedTeam", word);
}

// --- every frame ---

// What the lists were last built from: while it stays the same, so do the rows and the counts.
r_GameUIController::ListsSource r_GameUIController::ListsNow(const RoomMultiplayerMenu& match) {
    // The row count is included so that a row removed outside the refresh, as by
    // RemovePlayerFromList, makes the lists count as stale.
    return {Network::Of(GetWorld()).roomRevision(), mode_, match.team_1.teamName,
            match.team_2.teamName, match.team_3.teamName, m_Players.size()};
}

bool r_GameUIController::ListsCurrent(const RoomMultiplayerMenu& match) {
    // Shown, the lists are walked every frame as they always were.
    if (MenuOpen() || !listsBuiltFrom_ || !(*listsBuiltFrom_ == ListsNow(match))) return false;
    // A row object destroyed elsewhere leaves the count unchanged, so each reference is checked as
    // well.
    return std::all_of(m_Players.begin(), m_Players.end(),
                       [](const Players& e) { return e.myContentItem.Get() != nullptr; });
}

// Walks the room once for each list the mode uses, giving players their rows and counting them.
// Out of a room it returns early and the counts keep their last values.
void r_GameUIController::RefreshTeamLists(RoomMultiplayerMenu& match) {
    if (!Network::Of(GetWorld()).inRoom()) return;
    if (ListsCurrent(match)) return;
    const std::vector<NetworkPlayer>& all = RoomPlayers();
    auto& counts = RoomMultiplayerMenu::Statics(GetWorld());
    const std::string teamKey(keys::player::TeamName);
    for (TeamTitles title : team_menu::RefreshedLists(mode_)) {
        std::string name = title == TeamTitles::Spectators
                               ? std::string(vocabulary::TeamName(TeamTitles::Spectators))
                               : TeamNameOf(match, title);
        // The room's players of this team in their order, read in place rather than copied
        // into a list of their own each frame.
        int count = 0;
        for (const NetworkPlayer& p : all)
            if (auto team = p.customProperties.Get<std::string>(teamKey); team && *team == name) {
                ++count;
                ControlContentItem(title, p, name);
            }
        // A count is written only when its team is among the mode's refreshed lists; the others
        // keep what they held.
        if (title == TeamTitles::Team1) counts.teamnumb1 = count;
        if (title == TeamTitles::Team2) counts.teamnumb2 = count;
        if (title == TeamTitles::TeamZombies) counts.teamnumb3 = count;
    }
    // Taken after the loop because new rows change the count. Going from 3 rows to 4, a snapshot
    // taken earlier would hold 3, and the next frame would rebuild for nothing.
    listsBuiltFrom_ = ListsNow(match);
}

void r_GameUIController::RefreshJoinButtons(RoomMultiplayerMenu& match) {
    Network& net = Network::Of(GetWorld());
    const auto& counts = RoomMultiplayerMenu::Statics(GetWorld());
    const Ref<Button>* buttons[] = {&m_JoinTeam1Button, &m_JoinTeam2Button, &m_JoinTeam3Button};
    const int numbers[] = {counts.teamnumb1, counts.teamnumb2, counts.teamnumb3};
    const std::string* names[] = {&match.team_1.teamName, &match.team_2.teamName,
                                  &match.team_3.teamName};
    for (int i = 0; i < 3; ++i) {
        Button* b = buttons[i]->Get();
        if (!b) continue;
        Text* label = joinLabels_[i].Get();
        // The kept label is searched for again if it has gone or no longer sits under this button.
        // The search includes inactive children.
        if (!label || !label->transform().IsChildOf(b->transform())) {
            label = b->gameObject().GetComponentInChildren<Text>(true);
            joinLabels_[i] = label;
        }
        if (!label) continue;
        if (std::string s = hud_text::JoinLabel(*names[i], numbers[i]); label->text != s)
            label->text = std::move(s);
    }
    std::string local =
        net.LocalPlayerProperty<std::string>(std::string(keys::player::TeamName)).value_or("");
    // The rules get the local team, whether a character exists, the three counts just refreshed
    // and whether the game is online.
    team_menu::Balance balance{local, match.Player.Get() != nullptr, counts.teamnumb1,
                               counts.teamnumb2, counts.teamnumb3, !net.offlineMode()};
    team_menu::ButtonStates on = team_menu::Interactable(mode_, balance);
    const std::optional<bool> states[] = {on.team1, on.team2, on.team3};
    // A state without a value leaves the button as it is, including one greyed out by its own
    // press.
    for (int i = 0; i < 3; ++i)
        if (Button* b = buttons[i]->Get(); b && states[i]) b->interactable = *states[i];
}

void r_GameUIController::FollowHealth(GameObject* character) {
    auto* health = character ? character->GetComponent<PlayerDamage>() : nullptr;
    if (!health) {
        // Forgetting the character here means the next one is not compared with the old one's last
        // health.
        watchedHealth_.Reset();
        return;
    }
    float hp = health->currentHp;
    // A drop on the same character is a hit; a new character starts afresh.
    if (watchedHealth_.Get() == health && hp < lastHealth_) OnLocalPlayerHit();
    watchedHealth_ = Ref(health);
    lastHealth_ = hp;
    // Clamped and rounded down for display: 57.9 shows as 57, and both 0.4 and -5 show as 0.
    SetPlayerHealth(std::floor(std::max(hp, 0.0f)));
}

void r_GameUIController::Update() {
    RoomMultiplayerMenu* match = Match();
    GameObject* character = match ? match->Player.Get() : nullptr;
    // The panel and the health watch come before the match check, so losing the match still hides
    // the panel and resets the watch.
    Show(m_PlayerPanel, character != nullptr);
    FollowHealth(character);
    if (!match) return;
    // The kill feed is told each frame whether the menu lies over it.
    if (auto* feed = match->GetComponent<WhoKilledWho>()) feed->covered = MenuOpen();
    // Has to run before the buttons, whose labels and balance rules use the counts it writes.
    RefreshTeamLists(*match);
    RefreshJoinButtons(*match);
}

void r_GameUIController::LateUpdate() {
    RoomMultiplayerMenu* match = Match();
    if (!match || !GetWorld().input().GetKeyDown(KeyCode::Tab)) return;
    // The menu counts as open while the match is paused: a fresh room starts so.
    bool open = match->isPaused;
    // The menu and the pause flag change together: while paused, Tab hides the menu and clears the
    // flag; otherwise it shows the menu and sets it.
    Show(m_MainMenuTab, !open);
    match->isPaused = !open;
}

}  // namespace vx::game
