// r_MenuUIController: selectors, panels, statistics and the fields of the main menu.
#include "r_MenuUIController.h"

#include <algorithm>

#include "ConnectMenu.h"
#include "game/common/GameKeys.h"
#include "game/common/GameVocabulary.h"
#include "game/common/m_PrefsHandler.h"
#include "game/profile/r_PlayerWeaponHelper.h"
#include "platform/engine/World.h"
#include "platform/net/Network.h"

namespace vx::game {

namespace {

// A default index beyond its list would read past it: the last entry stands in.
int Clamped(int index, std::size_t size) {
    // With no entries the upper bound would be -1, below the lower one, which std::clamp does not
    // allow. The 0 returned is not a valid index, so callers test for an empty list before
    // reading.
    if (size == 0) return 0;
    return std::clamp(index, 0, static_cast<int>(size) - 1);
}

// Moves one place around a ring. With 4 entries, right from 3 gives (3 + 1) % 4 = 0 and left from
// 0 gives (0 + 4 - 1) % 4 = 3; adding n keeps the left operand from going negative.
int Step(int index, std::size_t size, bool right) {
    if (size == 0) return 0;
    int n = static_cast<int>(size);
    index = Clamped(index, size);
    return right ? (index + 1) % n : (index + n - 1) % n;
}

// An empty list shows a dash, so a selector without content still has a label.
std::string Entry(const std::vector<int>& list, int index) {
    return list.empty() ? std::string("-") : std::to_string(list[Clamped(index, list.size())]);
}

void SetText(const Ref<Text>& t, const std::string& s) {
    if (Text* text = t.Get()) text->text = s;
}

void Show(const Ref<GameObject>& go, bool on) {
    if (GameObject* g = go.Get()) g->SetActive(on);
}

std::string FieldText(const Ref<InputField>& f) { return f ? f->text() : std::string(); }

}  // namespace

Ref<r_MenuUIController>& r_MenuUIController::instance(World& world) {
    return world.Instance<r_MenuUIController>();
}

// The strings are the names these methods are called by in messages. They are independent of the
// C++ names, so renaming a method must leave its string alone.
void r_MenuUIController::DescribeMessages(MessageTable& t) {
    t.Add("SetState", &r_MenuUIController::SetState);
    t.Add("HandleCharactersPan", &r_MenuUIController::HandleCharactersPan);
    t.Add("SetGameMode", &r_MenuUIController::SetGameMode);
    t.Add("RefreshServers", &r_MenuUIController::RefreshServers);
}

void r_MenuUIController::Awake() {
    World& world = GetWorld();
    Ref<r_MenuUIController>& slot = instance(world);
    // The newer menu wins, and the older one goes with its whole game object, not just this
    // component.
    if (slot && slot.Get() != this) world.Destroy(slot->gameObject());
    slot = Ref<r_MenuUIController>(this);
}

void r_MenuUIController::OnDestroy() {
    Ref<r_MenuUIController>& slot = instance(GetWorld());
    // An older menu destroyed after the newer one registered must leave the slot as it is.
    if (slot.Get() == this) slot = {};
}

void r_MenuUIController::Start() {
    World& world = GetWorld();
    // Each weapon starts out allowed. ApplyGun skips codes that GunsList already holds, so preset
    // entries are not doubled.
    for (int i = 0; i < vocabulary::kWeaponCount; ++i)
        ApplyGun(vocabulary::WeaponCodeForSlot(i), false);
    WireButtons();
    WireFields();
    // A field that already holds text (the panel was left and reopened) keeps it.
    if (FieldText(PlayerNameInput).empty()) {
        // SetPlayerName also stores what it is given, so a generated name is written to the
        // profile and found there on the next start.
        std::string stored = m_PrefsHandler::GetString(world, keys::profile::PlayerName);
        SetPlayerName(stored.empty()
                          ? "Player (" + std::to_string(world.random().Range(111, 9999)) + ")"
                          : stored);
    }
    if (FieldText(CRRoomNameText).empty())
        SetRoomName("Room " + std::to_string(world.random().Range(111, 9999)));
    // Drawn here as well because UpdateGameMode returns without drawing anything when m_GameMode
    // names no known mode.
    SetText(RoundKillsText, Entry(MaxKills, KillsToWin));
    UpdateGameMode();
    // Has to come before ShowMap, which uses Map as an index without clamping it.
    Map = Clamped(m_DefaultMap, MaxMaps.size());
    ShowMap();
    if (ConnectMenu::instance(world)) RefreshServers();
}

// ------------------------------------------------------------------ fields

std::string r_MenuUIController::GetPlayerName() const { return FieldText(PlayerNameInput); }
std::string r_MenuUIController::GetRoomName() const { return FieldText(CRRoomNameText); }
std::string r_MenuUIController::GetPassword() const { return FieldText(CRPassword); }
std::string r_MenuUIController::GetLobbyPassword() const { return FieldText(PasswordInput); }
std::string r_MenuUIController::GetSearchText() const { return FieldText(m_SearchRoomInput); }

void r_MenuUIController::SetPlayerName(const std::string& n) {
    // This setter is also the field's change handler, so writing the text back must not notify, or
    // it would call itself again.
    if (InputField* f = PlayerNameInput.Get()) f->SetTextWithoutNotify(n);
    // What the player typed is kept as typed; only what goes out is cleaned.
    m_PrefsHandler::SetString(GetWorld(), keys::profile::PlayerName, n);
    if (ConnectMenu* lobby = ConnectMenu::instance(GetWorld()).Get())
        lobby->SetPlainNickname(n);
}

void r_MenuUIController::SetRoomName(const std::string& n) {
    if (InputField* f = CRRoomNameText.Get()) f->SetTextWithoutNotify(n);
}

void r_MenuUIController::SetPassword(const std::string& n) {
    if (InputField* f = CRPassword.Get()) f->SetTextWithoutNotify(n);
}

// ------------------------------------------------------------------ weapons

std::string r_MenuUIController::GetGunsAllowed() const {
    // Codes are joined in list order with no separator between them.
    std::string all;
    for (const auto& code : GunsList) all += code;
    return all;
}

bool r_MenuUIController::ContainsGun(const std::string& code) const {
    return std::find(GunsList.begin(), GunsList.end(), code) != GunsList.end();
}

// Keeps GunsList free of duplicates: adding a code already present and removing an absent one both
// do nothing.
void r_MenuUIController::ApplyGun(const std::string& code, bool remove) {
    auto it = std::find(GunsList.begin(), GunsList.end(), code);
    if (it == GunsList.end() && !remove) GunsList.push_back(code);
    if (it != GunsList.end() && remove) GunsList.erase(it);
}

// Changes the helper's list of the player's own weapons; GunsList, the weapons allowed in the
// room, is not touched. Without a helper the call has no effect.
void r_MenuUIController::ApplySelfSelectedGuns(const std::string& code, bool remove) {
    if (auto* helper = r_PlayerWeaponHelper::instance(GetWorld()).Get())
        helper->ApplySelfSelectedGuns(code, remove);
}

// ------------------------------------------------------------------ selectors

bool r_MenuUIController::normalLists() const {
    // Any text other than that of Wave_Survival selects the normal lists, including one that names
    // no mode.
    return m_GameMode != vocabulary::ModeString(ModeOptions::Wave_Survival);
}
std::vector<int>& r_MenuUIController::PlayerList() {
    return normalLists() ? MaxPlayersNormal : MaxPlayersSurvival;
}
std::vector<int>& r_MenuUIController::BotList() {
    return normalLists() ? MaxBotsNormal : MaxBotsSurvival;
}
const std::vector<int>& r_MenuUIController::PlayerList() const {
    return normalLists() ? MaxPlayersNormal : MaxPlayersSurvival;
}
const std::vector<int>& r_MenuUIController::BotList() const {
    return normalLists() ? MaxBotsNormal : MaxBotsSurvival;
}

void r_MenuUIController::SetGameMode(const std::string& mode) {
    // Stored before the update because PlayerList and BotList choose their list by m_GameMode.
    // Text that names no mode is kept too, and then the player and bot selectors stop responding.
    m_GameMode = mode;
    UpdateGameMode();
}

// Resets the player, bot and kill selectors to the mode's defaults, so choices made under the
// previous mode are dropped, even when the same mode is set again.
void r_MenuUIController::UpdateGameMode() {
    auto mode = vocabulary::ModeFromString(m_GameMode);
    if (!mode) return;
    const bool wave = *mode == ModeOptions::Wave_Survival;
    // The defaults are positions in the lists, not amounts: m_DefaultPlayerTDM of 10 means the
    // eleventh entry of MaxPlayersNormal. If that list has only 6 entries, the clamp below turns
    // 10 into 5, the last one.
    Players = wave ? m_DefaultPlayerWAVE : m_DefaultPlayerTDM;
    Bots = wave ? m_DefaultBotsWAVE : m_DefaultBotsTDM;
    // Each mode other than TDM takes the DM default, even those whose kill row is hidden below.
    KillsToWin = *mode == ModeOptions::TDM ? m_DefaultKillsTDM : m_DefaultKillsDM;
    Players = Clamped(Players, PlayerList().size());
    Bots = Clamped(Bots, BotList().size());
    KillsToWin = Clamped(KillsToWin, MaxKills.size());
    // The kill row sits on the parent of its text; no kill limit in the waves or in GunGame.
    if (Text* t = RoundKillsText.Get())
        if (Transform* row = t->transform().parent())
            row->gameObject().SetActive(!wave && *mode != ModeOptions::GunGame);
    ShowSelectors();
}

void r_MenuUIController::ShowSelectors() {
    SetText(RoundKillsText, Entry(MaxKills, KillsToWin));
    SetText(PlayersText, Entry(PlayerList(), Players));
    SetText(BotsText, Entry(BotList(), Bots));
}

void r_MenuUIController::ChangePlayers(bool right) {
    // Without a known mode the defaults were never applied, so the selector stays still.
    if (!vocabulary::ModeFromString(m_GameMode)) return;
    Players = Step(Players, PlayerList().size(), right);
    ShowSelectors();
}

void r_MenuUIController::ChangeBots(bool right) {
    if (!vocabulary::ModeFromString(m_GameMode)) return;
    Bots = Step(Bots, BotList().size(), right);
    ShowSelectors();
}

void r_MenuUIController::ChangeKills(bool right) {
    // No mode check is needed, since the one MaxKills list serves all modes.
    KillsToWin = Step(KillsToWin, MaxKills.size(), right);
    ShowSelectors();
}

void r_MenuUIController::ChangeMap(bool right) {
    Map = Step(Map, MaxMaps.size(), right);
    ShowMap();
}

void r_MenuUIController::ShowMap() {
    if (MaxMaps.empty()) return;
    // Read without a clamp: Start and Step keep Map within the list, and code that sets Map
    // directly must do the same.
    const AllMaps& m = MaxMaps[static_cast<std::size_t>(Map)];
    SetText(MapName, m.mapName);
    if (Image* image = MapImage.Get()) image->SetSprite(m.mapPreview);
}

// Turns the selector positions into the values they stand for. An empty list leaves that field at
// the RoomSettings default, and the positions are clamped again because they are public and may
// have been set elsewhere.
RoomSettings r_MenuUIController::ChosenRoom() const {
    RoomSettings s;
    s.mode = m_GameMode;
    if (!MaxMaps.empty()) s.map = MaxMaps[static_cast<std::size_t>(Clamped(Map, MaxMaps.size()))].mapName;
    if (!MaxKills.empty()) s.kills = MaxKills[static_cast<std::size_t>(Clamped(KillsToWin, MaxKills.size()))];
    const auto& players = PlayerList();
    if (!players.empty()) s.maxPlayers = players[static_cast<std::size_t>(Clamped(Players, players.size()))];
    // The bot limit stored is the one the player saw on the selector.
    const auto& bots = BotList();
    if (!bots.empty()) s.maxBots = bots[static_cast<std::size_t>(Clamped(Bots, bots.size()))];
    s.password = GetPassword();
    s.weaponsAllowed = GetGunsAllowed();
    return s;
}

// ------------------------------------------------------------------ statistics and panels

void r_MenuUIController::UpdateBottomTexts() {
    World& world = GetWorld();
    ConnectMenu* lobby = ConnectMenu::instance(world).Get();
    // Without a lobby the level shown is 1 and the icon is left as it was.
    int level = lobby ? lobby->MyLevel : 1;
    if (lobby && !lobby->RankTextures.empty())
        if (Image* icon = LevelIcon.Get()) {
            // Levels count from 1 and textures from 0. With 10 textures, level 1 uses index 0, and
            // level 12 gives 11, which is clamped to 9, so high levels share the last picture.
            std::size_t i = static_cast<std::size_t>(Clamped(level - 1, lobby->RankTextures.size()));
            if (icon->sprite != lobby->RankTextures[i]) icon->SetSprite(lobby->RankTextures[i]);
        }
    auto stat = [&](std::string_view key) {
        return std::to_string(m_PrefsHandler::GetInt(world, key));
    };
    SetText(levelNumber, "Level: " + std::to_string(level));
    SetText(KillsTxt, "Kills : " + stat(keys::profile::Kills));
    SetText(DeathsTxt, "Deaths : " + stat(keys::profile::Deaths));
    SetText(WinTxt, "Wins : " + stat(keys::profile::Win));
    SetText(LosesTxt, "Loses : " + stat(keys::profile::Lose));
    SetText(PlaysTxt, "Plays : " + stat(keys::profile::GamePlays));
}

// Fetches nothing despite its name: it writes the two totals it is given.
void r_MenuUIController::GetPlayersRooms(int players, int rooms) {
    SetText(RoomsCountTxt, "Rooms : " + std::to_string(rooms));
    SetText(PlayersCountTxt, "Players : " + std::to_string(players));
}

int r_MenuUIController::GetGamePlays() {
    return m_PrefsHandler::GetInt(GetWorld(), keys::profile::GamePlays);
}

void r_MenuUIController::ShowMessage(const std::string& text) { SetText(MessageText, text); }

void r_MenuUIController::ShowRankPopup(const std::string& text) {
    Show(popupRank, true);
    SetText(lockedByRank, text);
}

void r_MenuUIController::HandleMenuPan(bool v) { Show(MenuPan, v); }
void r_MenuUIController::HandleCharactersPan(bool v) { Show(CharactersPan, v); }
void r_MenuUIController::HandleLobbyPan(bool v) { Show(LobbyPan, v); }
void r_MenuUIController::HandleCreateServerPan(bool v) { Show(CreateServerPan, v); }

// ------------------------------------------------------------------ wiring

void r_MenuUIController::WireButtons() {
    // The widgets may outlive this controller (a newer menu replaces it): they hold a handle.
    Ref<r_MenuUIController> self(this);
    // Skips buttons that are not set. The listener takes its own copies of self and f, since both
    // locals are gone by the time of a click, and f runs only while the controller still exists.
    auto on = [&](const Ref<Button>& b, std::function<void(r_MenuUIController&)> f) {
        if (Button* button = b.Get())
            button->onClick.AddListener([self, f] {
                if (auto* s = self.Get()) f(*s);
            });
    };
    on(ChangePlayersRightBtn, [](auto& s) { s.ChangePlayers(true); });
    on(ChangePlayersLeftBtn, [](auto& s) { s.ChangePlayers(false); });
    on(ChangeBotsRightBtn, [](auto& s) { s.ChangeBots(true); });
    on(ChangeBotsLeftBtn, [](auto& s) { s.ChangeBots(false); });
    on(ChangeMapsRightBtn, [](auto& s) { s.ChangeMap(true); });
    on(ChangeMapsLeftBtn, [](auto& s) { s.ChangeMap(false); });
    on(ChangeKillsRightBtn, [](auto& s) { s.ChangeKills(true); });
    on(ChangeKillsLeftBtn, [](auto& s) { s.ChangeKills(false); });
    // The room's settings are not passed along; Create is called without arguments and does
    // nothing here if there is no lobby.
    on(CRContinueBtn, [](auto& s) {
        if (auto* lobby = ConnectMenu::instance(s.GetWorld()).Get()) lobby->Create();
    });
    // This handler and the next only record the state; they show or hide no panel themselves.
    on(CreateRoomBtm, [](auto& s) { s.m_State = MenuState::Create; });
    on(CRLobbyServersBtn, [](auto& s) { s.m_State = MenuState::Lobby; });
    // Three buttons share this handler, and all it does is disconnect, if a Network exists.
    auto leave = [](auto& s) {
        if (Network* net = Network::Find(s.GetWorld())) net->Disconnect();
    };
    on(ChangeServerBtn, leave);
    on(shopBT, leave);
    on(offileBT, leave);
    on(m_RefreshServersButton, [](auto& s) { s.RefreshFiltered(); });
}

void r_MenuUIController::WireFields() {
    Ref<r_MenuUIController> self(this);
    auto on = [&](const Ref<InputField>& f, std::function<void(r_MenuUIController&, const std::string&)> g) {
        if (InputField* field = f.Get())
            field->onValueChanged.AddListener([self, g](const std::string& text) {
                if (auto* s = self.Get()) g(*s, text);
            });
    };
    // These three setters write the text back into the field that raised the event, which ends
    // there only because they set it without notifying.
    on(CRRoomNameText, [](auto& s, const std::string& t) { s.SetRoomName(t); });
    on(PlayerNameInput, [](auto& s, const std::string& t) { s.SetPlayerName(t); });
    on(CRPassword, [](auto& s, const std::string& t) { s.SetPassword(t); });
    // The new text is not handed on; it can be read from the field through GetSearchText.
    on(m_SearchRoomInput, [](auto& s, const std::string&) { s.RefreshServers(); });
}

}  // namespace vx::game
