// RegisterLobbyComponents: fields of the lobby, the region screen, the menu controller and its
// rows, the loading countdown and the play-time reminder.
#include "RegisterLobbyComponents.h"

#include "ConnectMenu.h"
#include "CountDown.h"
#include "ServerChose.h"
#include "TimeShow.h"
#include "m_CharacterData.h"
#include "m_CharacterSlots.h"
#include "r_DropdownController.h"
#include "r_MenuGunSelection.h"
#include "r_MenuServerListItem.h"
#include "r_MenuUIController.h"
#include "platform/engine/ComponentRegistry.h"

namespace vx {

// Pairs each weapon value with its text. The specialisations in this namespace stand above the
// registration functions because an explicit specialisation must be declared before the first use
// that would instantiate the primary template.
template <>
struct EnumNames<game::SelectionalWeapons> {
    using W = game::SelectionalWeapons;
    // The array size is written by hand. A new weapon needs both a row and a higher count: too
    // many rows do not compile, while a count that is too high compiles and leaves trailing
    // entries with an empty name.
    static constexpr std::array<std::pair<W, std::string_view>, 10> values{{
        {W::WEP01, "WEP01"}, {W::WEP02, "WEP02"}, {W::WEP03, "WEP03"}, {W::WEP04, "WEP04"},
        {W::WEP05, "WEP05"}, {W::WEP06, "WEP06"}, {W::WEP07, "WEP07"}, {W::WEP08, "WEP08"},
        {W::WEP09, "WEP09"}, {W::WEP10, "WEP10"},
    }};
};

// The texts repeat the enumerator spelling, underscore included, so a mode is "Wave_Survival" and
// not a display title.
template <>
struct EnumNames<game::ModeOptions> {
    using M = game::ModeOptions;
    // The same rule holds for this count of 5: it has to grow together with the rows.
    static constexpr std::array<std::pair<M, std::string_view>, 5> values{{
        {M::DM, "DM"}, {M::TDM, "TDM"}, {M::Wave_Survival, "Wave_Survival"}, {M::Zombies, "Zombies"},
        {M::GunGame, "GunGame"},
    }};
};

// Carries one level entry between JSON and the struct, handing both numbers to the int codec so
// that they are read by the same rules as a plain int field.
template <>
struct FieldCodec<game::Levels> {
    // A key that is absent leaves its member as it was: {"Level_Level": 3} sets the level to 3 and
    // keeps whatever Level_Kills_Required held in out. Keys other than these two are not looked
    // at.
    static void Read(const Json& j, game::Levels& out, ContentContext& ctx) {
        // The first argument spells out the expected shape and the second is the value that was
        // found, so the report can show both.
        if (!j.is_object()) detail::WrongType("{\"Level_Level\": n, \"Level_Kills_Required\": n}", j);
        if (j.contains("Level_Level")) FieldCodec<int>::Read(j["Level_Level"], out.Level_Level, ctx);
        if (j.contains("Level_Kills_Required"))
            FieldCodec<int>::Read(j["Level_Kills_Required"], out.Level_Kills_Required, ctx);
    }
    // Both keys are written whatever their values, so an entry written here sets both members when
    // Read takes it back. The context goes unused.
    static Json Write(const game::Levels& l, ContentContext&) {
        return Json{{"Level_Level", l.Level_Level}, {"Level_Kills_Required", l.Level_Kills_Required}};
    }
};

// The same scheme for a map entry, with two strings in place of the numbers; key names equal
// member names and have to change together in Read and Write.
template <>
struct FieldCodec<game::AllMaps> {
    // As with levels, an entry may be partial: one with only mapName keeps the mapPreview already
    // in out.
    static void Read(const Json& j, game::AllMaps& out, ContentContext& ctx) {
        if (!j.is_object()) detail::WrongType("{\"mapName\": ..., \"mapPreview\": ...}", j);
        // The contains test comes first so that a lookup is made only for a key that is present.
        if (j.contains("mapName")) FieldCodec<std::string>::Read(j["mapName"], out.mapName, ctx);
        if (j.contains("mapPreview"))
            FieldCodec<std::string>::Read(j["mapPreview"], out.mapPreview, ctx);
    }
    // An empty mapPreview is still written, as an empty string, rather than being left out.
    static Json Write(const game::AllMaps& m, ContentContext&) {
        return Json{{"mapName", m.mapName}, {"mapPreview", m.mapPreview}};
    }
};

}  // namespace vx

namespace vx::game {

namespace {

// Kept apart from the other registrations for its length. Each line ties a text name to a member
// pointer; renaming a member makes the compiler complain about the pointer, but nothing checks the
// text beside it.
void RegisterMenu(ComponentRegistry& registry) {
    using M = r_MenuUIController;
    // The builder is kept in a variable because the fields are added in two statements, both of
    // which must extend this same registration.
    auto b = registry.Register<M>("r_MenuUIController");
    // A registered value is a starting value and may change at run time:
    // ServerChose::BackToFirstPanel, for one, sets m_State to Connect whenever the connection
    // goes.
    b.Field("MaxPlayersNormal", &M::MaxPlayersNormal)
        .Field("MaxPlayersSurvival", &M::MaxPlayersSurvival)
        .Field("MaxBotsNormal", &M::MaxBotsNormal)
        .Field("MaxBotsSurvival", &M::MaxBotsSurvival)
        .Field("MaxKills", &M::MaxKills)
        .Field("MaxMaps", &M::MaxMaps)
        .Field("m_DefaultPlayerTDM", &M::m_DefaultPlayerTDM)
        .Field("m_DefaultPlayerWAVE", &M::m_DefaultPlayerWAVE)
        .Field("m_DefaultBotsTDM", &M::m_DefaultBotsTDM)
        .Field("m_DefaultBotsWAVE", &M::m_DefaultBotsWAVE)
        .Field("m_DefaultMap", &M::m_DefaultMap)
        .Field("m_DefaultKillsTDM", &M::m_DefaultKillsTDM)
        .Field("m_DefaultKillsDM", &M::m_DefaultKillsDM)
        .Field("m_GameMode", &M::m_GameMode)
        .Field("m_State", &M::m_State)
        .Field("m_DefaultGuns", &M::m_DefaultGuns)
        .Field("PlayerNameInput", &M::PlayerNameInput)
        .Field("m_SearchRoomInput", &M::m_SearchRoomInput)
        .Field("PasswordInput", &M::PasswordInput)
        .Field("CRRoomNameText", &M::CRRoomNameText)
        .Field("CRPassword", &M::CRPassword)
        .Field("PlayersCountTxt", &M::PlayersCountTxt)
        .Field("RoomsCountTxt", &M::RoomsCountTxt)
        .Field("levelNumber", &M::levelNumber)
        .Field("KillsTxt", &M::KillsTxt)
        .Field("DeathsTxt", &M::DeathsTxt)
        .Field("WinTxt", &M::WinTxt)
        .Field("LosesTxt", &M::LosesTxt)
        .Field("PlaysTxt", &M::PlaysTxt)
        .Field("PlayersText", &M::PlayersText)
        .Field("BotsText", &M::BotsText)
        .Field("RoundKillsText", &M::RoundKillsText)
        .Field("MapName", &M::MapName)
        .Field("MessageText", &M::MessageText)
        .Field("LevelIcon", &M::LevelIcon)
        .Field("MapImage", &M::MapImage)
        .Field("MenuPan", &M::MenuPan)
        .Field("CharactersPan", &M::CharactersPan)
        .Field("LobbyPan", &M::LobbyPan)
        .Field("CreateServerPan", &M::CreateServerPan)
        .Field("Content", &M::Content)
        .Field("ServerRowTemplate", &M::ServerRowTemplate)
        .Field("popupRank", &M::popupRank)
        .Field("lockedByRank", &M::lockedByRank);
    // Continues on the same builder with the buttons. Spellings such as "offileBT" and
    // "CreateRoomBtm" are the registered names as they stand, so correcting one here would change
    // the name under which its field is known.
    b.Field("ChangeServerBtn", &M::ChangeServerBtn)
        .Field("shopBT", &M::shopBT)
        .Field("offileBT", &M::offileBT)
        .Field("CreateRoomBtm", &M::CreateRoomBtm)
        .Field("CRLobbyServersBtn", &M::CRLobbyServersBtn)
        .Field("CRContinueBtn", &M::CRContinueBtn)
        .Field("m_RefreshServersButton", &M::m_RefreshServersButton)
        .Field("ChangePlayersRightBtn", &M::ChangePlayersRightBtn)
        .Field("ChangePlayersLeftBtn", &M::ChangePlayersLeftBtn)
        .Field("ChangeBotsRightBtn", &M::ChangeBotsRightBtn)
        .Field("ChangeBotsLeftBtn", &M::ChangeBotsLeftBtn)
        .Field("ChangeMapsRightBtn", &M::ChangeMapsRightBtn)
        .Field("ChangeMapsLeftBtn", &M::ChangeMapsLeftBtn)
        .Field("ChangeKillsRightBtn", &M::ChangeKillsRightBtn)
        .Field("ChangeKillsLeftBtn", &M::ChangeKillsLeftBtn);
}

}  // namespace

// Fills one registry with all the lobby types. A field left out of these lists, such as
// TimeShow::started, is run-time state and gets no content name here.
void RegisterLobbyComponents(ComponentRegistry& registry) {
    // Makes a second call on the same registry harmless. TimeShow stands for the whole set, so it
    // has to stay registered below, and a registry that got a TimeShow from elsewhere would
    // receive none of the other types.
    if (registry.Find("TimeShow")) return;
    registry.Register<CountDown>("CountDown")
        .Field("countdown", &CountDown::countdown)
        .Field("timeLeft", &CountDown::timeLeft);
    // The first three fields drive the first countdown; the Default ones apply from the first
    // reset on, so the two sets may differ. With Show set to true the timer starts out stopped.
    registry.Register<TimeShow>("TimeShow")
        .Field("Minutes", &TimeShow::Minutes)
        .Field("Seconds", &TimeShow::Seconds)
        .Field("MiliSeconds", &TimeShow::MiliSeconds)
        .Field("DefaultMinutes", &TimeShow::DefaultMinutes)
        .Field("DefaultSeconds", &TimeShow::DefaultSeconds)
        .Field("DefaultMiliseconds", &TimeShow::DefaultMiliseconds)
        .Field("Dialogue", &TimeShow::Dialogue)
        .Field("Show", &TimeShow::Show);
    // The version field here is "gameVersion", while ServerChose spells its own "GameVersion";
    // they are separate fields on separate components.
    registry.Register<ConnectMenu>("ConnectMenu")
        .Field("Level", &ConnectMenu::Level)
        .Field("RankTextures", &ConnectMenu::RankTextures)
        .Field("DeletePrefs", &ConnectMenu::DeletePrefs)
        .Field("m_RefreshServerTime", &ConnectMenu::m_RefreshServerTime)
        .Field("ChangeToLobbyTime", &ConnectMenu::ChangeToLobbyTime)
        .Field("mode", &ConnectMenu::mode)
        .Field("gameVersion", &ConnectMenu::gameVersion)
        .Field("offlineLobby", &ConnectMenu::offlineLobby)
        .Field("statusText", &ConnectMenu::statusText);
    // GameVersion is passed on when the region switch opens a connection by settings. The three
    // player names become the defaults for character slots 0, 1 and 2, in that order.
    registry.Register<ServerChose>("ServerChose")
        .Field("GameVersion", &ServerChose::GameVersion)
        .Field("lob", &ServerChose::lob)
        .Field("CreateCharacterPanel", &ServerChose::CreateCharacterPanel)
        .Field("m_HideBehindCharacters", &ServerChose::m_HideBehindCharacters)
        .Field("playerTeam1", &ServerChose::playerTeam1)
        .Field("playerTeam2", &ServerChose::playerTeam2)
        .Field("playerZombie", &ServerChose::playerZombie);
    registry.Register<r_MenuServerListItem>("r_MenuServerListItem")
        .Field("ServerName", &r_MenuServerListItem::ServerName)
        .Field("Players", &r_MenuServerListItem::Players)
        .Field("MapName", &r_MenuServerListItem::MapName)
        .Field("Action", &r_MenuServerListItem::Action)
        .Field("m_RoomLockImage", &r_MenuServerListItem::m_RoomLockImage);
    registry.Register<r_MenuGunSelection>("r_MenuGunSelection")
        .Field("m_GunCode", &r_MenuGunSelection::m_GunCode)
        .Field("m_LevelRequired", &r_MenuGunSelection::m_LevelRequired);
    // The type name and "Icon" are also read straight from template JSON by DataObject and IconOf
    // in m_CharacterSlots.cpp, so a rename has to be made in both places.
    registry.Register<m_CharacterData>("m_CharacterData").Field("Icon", &m_CharacterData::Icon);
    // The three content lists stand for teams 0, 1 and 2. A list left unset is skipped in the
    // rebuild, and without buttonTemplate no buttons are made at all.
    registry.Register<m_CharacterSlots>("m_CharacterSlots")
        .Field("team1_content", &m_CharacterSlots::team1_content)
        .Field("team2_content", &m_CharacterSlots::team2_content)
        .Field("team3_content", &m_CharacterSlots::team3_content)
        .Field("buttonTemplate", &m_CharacterSlots::buttonTemplate)
        .Field("loadingPan", &m_CharacterSlots::loadingPan);
    registry.Register<r_DropdownController>("r_DropdownController")
        .Field("m_DropButtonText", &r_DropdownController::m_DropButtonText)
        .Field("m_Content", &r_DropdownController::m_Content)
        .Field("DefaultMode", &r_DropdownController::DefaultMode);
    registry.Register<r_DropdownItem>("r_DropdownItem")
        .Field("m_Text", &r_DropdownItem::m_Text)
        .Field("m_Button", &r_DropdownItem::m_Button)
        .Field("m_Option", &r_DropdownItem::m_Option);
    // The menu comes last, on the same registry, and is covered by the TimeShow guard at the top
    // like the rest.
    RegisterMenu(registry);
}

}  // namespace vx::game
