// Mode, team and weapon strings, allowed-weapons matching, nickname and offline room name.
#include <gtest/gtest.h>

#include "game/common/AllowedWeapons.h"
#include "game/common/GameKeys.h"
#include "game/common/GameVocabulary.h"
#include "game/common/NetworkNames.h"
#include "game/common/RpcCatalogue.h"
#include "platform/engine/World.h"

using namespace vx::game;
using namespace vx::game::vocabulary;

// The two directions are not symmetric: the enum's underscore becomes a blank on the way out, and
// only the form with the blank is read back. Unknown text gives nullopt, not some default mode.
TEST(Vocabulary, ModeStringsReadUnderscoresAsBlanks) {
    EXPECT_EQ(ModeString(ModeOptions::Wave_Survival), "Wave Survival");
    EXPECT_EQ(ModeString(ModeOptions::GunGame), "GunGame");
    EXPECT_EQ(ModeFromString("Wave Survival"), ModeOptions::Wave_Survival);
    EXPECT_EQ(ModeFromString("Wave_Survival"), std::nullopt);
    EXPECT_EQ(ModeFromString(kSurvivalMode), std::nullopt) << "no menu stores the survival mode";
    EXPECT_EQ(TeamName(TeamTitles::TeamZombies), "Zombie");
    EXPECT_EQ(CharacterFolder(TeamTitles::TeamZombies), "Characters/Team3/");
    EXPECT_EQ(ScoreKey(TeamTitles::Team2), "Team2Score");
    EXPECT_EQ(WeaponCode(SelectionalWeapons::WEP10), "[WEP10]");
    // Slots count from zero while codes count from one, so slot 0 is WEP01.
    EXPECT_EQ(WeaponCodeForSlot(0), "[WEP01]");
}

TEST(AllowedWeapons, MatchesBracketedCodesOnly) {
    struct Case {
        std::string allowed;
        std::vector<SelectionalWeapons> expected;
    };
    using W = SelectionalWeapons;
    // A repeated code yields one weapon, an empty string yields none, and a code without its
    // leading zero is not recognised. The offline default leaves out WEP01 and WEP10.
    for (auto& c : std::vector<Case>{
             {"[WEP02][WEP02]", {W::WEP02}},
             {"", {}},
             {"[WEP2]", {}},
             {"[WEP09][WEP10]", {W::WEP09, W::WEP10}},
             {std::string(allowed_weapons::kOfflineDefault),
              {W::WEP02, W::WEP03, W::WEP04, W::WEP05, W::WEP06, W::WEP07, W::WEP08, W::WEP09}}})
        EXPECT_EQ(allowed_weapons::Parse(c.allowed), c.expected) << '"' << c.allowed << '"';
    EXPECT_FALSE(allowed_weapons::IsSlotAllowed("[WEP01]", 10));
    // The second WEP03 is dropped and the first keeps its place, so the result follows the order
    // of first appearance and not the weapon number.
    EXPECT_EQ(allowed_weapons::Build({W::WEP03, W::WEP01, W::WEP03}), "[WEP03][WEP01]")
        << "kept in the order added";
}

// Both conditions are needed for the special form: another name with the flag set, or the reserved
// name without it, still gets its level. When both hold, three blanks replace the level suffix.
TEST(NetworkNames, NicknameCarriesTheLevelExceptForTheReservedNameWithAlpha1) {
    EXPECT_EQ(network_names::Nickname("Ann", 4, false), "Ann [4]");
    EXPECT_EQ(network_names::Nickname("Ann", 4, true), "Ann [4]");
    EXPECT_EQ(network_names::Nickname("Quillbrand", 4, false), "Quillbrand [4]");
    EXPECT_EQ(network_names::Nickname("Quillbrand", 4, true), "Quillbrand   ");
    vx::World w(vx::WorldOptions{.logToConsole = false});
    vx::ScriptedInput keys;
    w.input().AddSource(&keys);
    keys.Press(vx::KeyCode::Alpha1);
    // The overload that takes a World reads the key itself. The key is pressed and never released,
    // so it is still down after this step.
    w.Step(0.02f);
    EXPECT_EQ(network_names::Nickname(w, "Quillbrand", 9), "Quillbrand   ");
}

TEST(NetworkNames, OfflineRoomNameUsesTheGeneralNumberFormat) {
    struct Case {
        float value;
        const char* text;
    };
    // Seven significant digits are kept: 1234567 fits and stays plain, while 12345678 has eight
    // and becomes 1.234568E+07. Trailing zeros are dropped, so 1e10 gives 1E+10 and no decimal
    // point.
    for (Case c : {Case{1234567.0f, "1234567"},
                   {12345678.0f, "1.234568E+07"},
                   {1234567890.0f, "1.234568E+09"},
                   {1e10f, "1E+10"},
                   {0.5f, "0.5"},
                   {0.0f, "0"},
                   {123.25f, "123.25"}})
        EXPECT_EQ(network_names::GeneralFormat(c.value), c.text);
    vx::Random r(3);
    std::string name = network_names::OfflineRoomName(r);
    EXPECT_EQ(name.rfind("Offline", 0), 0u);
    // The bound is the longest form expected of the number: 7 characters of "Offline" plus 12 of
    // "1.234568E+09" make 19.
    EXPECT_LE(name.size(), std::string("Offline1.234568E+09").size());
}

TEST(RpcCatalogue, NamesTheArgumentsAndTargetsOfEveryCall) {
    const RpcSpec* damage = rpc::Find("DoDamage");
    // Find returns null for an unknown name, as the last lookup shows, so the test stops here
    // before using the pointer.
    ASSERT_NE(damage, nullptr);
    EXPECT_EQ(damage->args().size(), 2u);
    EXPECT_EQ(damage->args()[1], RpcArg::NetworkPlayer);
    EXPECT_EQ(rpc::Find("ISpawned")->target, RpcRecipients::AllViaServer);
    EXPECT_EQ(rpc::Find("ApplyDamage")->target, RpcRecipients::AllBuffered);
    EXPECT_EQ(rpc::Find("Nope"), nullptr);
    EXPECT_EQ(keys::room::kOnlineLobbyKeys.size(), 7u);
}
