// GameKeys: room-property, player-property and preference keys, exactly as stored.
#pragma once

#include <array>
#include <string_view>

namespace vx::game {

namespace keys {

// Room properties.
namespace room {
// MapName and Map are two separate keys: the online lobby list carries the first, the offline list
// the second.
inline constexpr std::string_view MapName = "MapName";
inline constexpr std::string_view Map = "Map";
inline constexpr std::string_view GameMode = "GameMode";
inline constexpr std::string_view RoundKills = "RoundKills";
inline constexpr std::string_view Password = "Password";
inline constexpr std::string_view Version = "Version";
inline constexpr std::string_view MaxZombies = "MaxZombies";
inline constexpr std::string_view MaxBots = "MaxBots";
inline constexpr std::string_view WeaponsAllowed = "WeaponsAllowed";
inline constexpr std::string_view AIAllowed = "AIAllowed";
inline constexpr std::string_view MapUID = "MapUID";
inline constexpr std::string_view NextMapUID = "NextMapUID";
// These three texts are spelled again in the table behind vocabulary::ScoreKey, where Team3Score
// belongs to TeamZombies. Change both places together, or a score is written under one key and
// looked up under another.
inline constexpr std::string_view Team1Score = "Team1Score";
inline constexpr std::string_view Team2Score = "Team2Score";
inline constexpr std::string_view Team3Score = "Team3Score";
// What the lobby's room list shows of online and of offline rooms.
inline constexpr std::array<std::string_view, 7> kOnlineLobbyKeys = {
    MapName, RoundKills, GameMode, Password, Version, MaxZombies, WeaponsAllowed};
// Only GameMode and WeaponsAllowed stand in both lists. The length is part of the type: one key
// too many does not compile, while one too few leaves an empty key at the end.
inline constexpr std::array<std::string_view, 5> kOfflineLobbyKeys = {GameMode, Map, AIAllowed,
                                                                      MaxBots, WeaponsAllowed};
// A value, not a key, as is kDefaultVersion below.
inline constexpr int kWaveSurvivalRoundKills = 9999999;
inline constexpr int kDefaultVersion = 1;
}  // namespace room

// Player properties.
namespace player {
inline constexpr std::string_view TeamName = "TeamName";
// Kills and Deaths have the same text here as in profile, but these name player properties. The
// preference is stored under the prefixed key, "VORTANEX v2Kills".
inline constexpr std::string_view Kills = "Kills";
inline constexpr std::string_view Deaths = "Deaths";
inline constexpr std::string_view Ping = "Ping";
}  // namespace player

// Keys through m_PrefsHandler (stored with its prefix).
namespace profile {
inline constexpr std::string_view PlayerName = "PlayerName";
inline constexpr std::string_view Level = "Level";
inline constexpr std::string_view Kills = "Kills";
inline constexpr std::string_view Deaths = "Deaths";
inline constexpr std::string_view Win = "Win";
inline constexpr std::string_view Lose = "Lose";
inline constexpr std::string_view GamePlays = "GamePlays";
// Whole keys, counted from 1 in the text and from 0 in the array: index 0 is "Player1".
inline constexpr std::array<std::string_view, 3> kCharacterSlots = {"Player1", "Player2",
                                                                    "Player3"};
// The colon and the trailing blank belong to the stored text, so trimming them would form a
// different key.
inline constexpr std::array<std::string_view, 3> kCharOwnedPrefix = {
    "Char1: ", "Char2: ", "Char3: "};
inline constexpr std::string_view SelectedSuffix = "_Selected";
inline constexpr std::string_view quality = "quality";
inline constexpr std::string_view sens = "sens";
inline constexpr std::string_view volume = "volume";
inline constexpr std::string_view shadows = "shadows";
inline constexpr std::string_view fog = "fog";
inline constexpr std::string_view Agree = "Agree";
inline constexpr std::string_view vertScroll = "vertScroll";
inline constexpr std::string_view horiScroll = "horiScroll";
}  // namespace profile

// Keys written straight to the store, without the prefix.
namespace unprefixed {
// m_PrefsHandler's HasKey and RemoveKey cannot reach these keys, as both add the prefix first:
// asked for "Autorun", they look for "VORTANEX v2Autorun".
inline constexpr std::string_view Autofire = "Autofire";
inline constexpr std::string_view Autorun = "Autorun";
inline constexpr std::string_view SensX = "SensX";
inline constexpr std::string_view VolumenMaster = "VolumenMaster";
// QualitySettingsS, ShadowsS and fogs are entries of their own beside profile's quality, shadows
// and fog. Writing one leaves its counterpart as it was.
inline constexpr std::string_view QualitySettingsS = "QualitySettingsS";
inline constexpr std::string_view ShadowsS = "ShadowsS";
inline constexpr std::string_view fogs = "fogs";
inline constexpr std::string_view ScaredExit = "ScaredExit";
// The True and False forms are two keys, not two values of one key.
inline constexpr std::string_view buttonStateTrue = "buttonStateTrue";
inline constexpr std::string_view buttonStateFalse = "buttonStateFalse";
inline constexpr std::string_view rateTrue = "rateTrue";
inline constexpr std::string_view LevelPassed = "LevelPassed";
}  // namespace unprefixed

}  // namespace keys

}  // namespace vx::game
