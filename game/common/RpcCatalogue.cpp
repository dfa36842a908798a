// RpcCatalogue: the table.
#include "RpcCatalogue.h"

#include <array>

namespace vx::game {

namespace rpc {

namespace {
using A = RpcArg;
using T = RpcRecipients;

// Unused argument slots are padding; argCount says how many count.
constexpr std::array kCatalogue = {
    RpcSpec{"DMWin", {A::String, A::Int, A::String, A::String}, 2, T::AllViaServer,
            "RoomMultiplayerMenu"},
    RpcSpec{"RPCClearAllowed",
            {A::String, A::String, A::String, A::String},
            0,
            T::AllBuffered,
            "RoomMultiplayerMenu"},
    RpcSpec{"RPCSetAllowedWeapons",
            {A::String, A::String, A::String, A::String},
            1,
            T::AllBuffered,
            "RoomMultiplayerMenu"},
    RpcSpec{"DisableWave",
            {A::String, A::String, A::String, A::String},
            0,
            T::AllBuffered,
            "RoomMultiplayerMenu"},
    RpcSpec{"AiSpawned",
            {A::Int, A::String, A::String, A::String},
            1,
            T::AllBuffered,
            "RoomMultiplayerMenu"},
    RpcSpec{"SendChatMessage",
            {A::String, A::String, A::String, A::String},
            2,
            T::All,
            "MultiplayerChat"},
    RpcSpec{"ISpawned",
            {A::String, A::String, A::String, A::String},
            0,
            T::AllViaServer,
            "PlayerNetworkController"},
    RpcSpec{"SyncWeaponsRPC",
            {A::String, A::Float, A::String, A::String},
            2,
            T::Others,
            "PlayerNetworkController"},
    RpcSpec{
        "DoDamage", {A::Float, A::NetworkPlayer, A::String, A::String}, 2, T::All, "PlayerDamage"},
    RpcSpec{"AiDoDamage", {A::Float, A::String, A::String, A::String}, 1, T::All, "PlayerDamage"},
    RpcSpec{"KilledBy", {A::Int, A::String, A::String, A::String}, 1, T::Others, "PlayerDamage"},
    RpcSpec{"DoSwapTeams", {A::String, A::String, A::String, A::String}, 0, T::All, "PlayerDamage"},
    RpcSpec{
        "networkAddMessage", {A::String, A::String, A::String, A::String}, 4, T::All, "kill feed"},
    RpcSpec{"ApplyDamage",
            {A::Float, A::NetworkPlayer, A::String, A::String},
            2,
            T::AllBuffered,
            "MultiplayerAi"},
    RpcSpec{"ChangeGun",
            {A::String, A::String, A::String, A::String},
            0,
            T::OnePlayer,
            "MultiplayerAi"},
    RpcSpec{"SetAttackSound",
            {A::Int, A::String, A::String, A::String},
            1,
            T::AllBuffered,
            "MultiplayerAi"},
    RpcSpec{"SetAggroSound",
            {A::Int, A::String, A::String, A::String},
            1,
            T::AllBuffered,
            "MultiplayerAi"},
    RpcSpec{"PlaySound", {A::String, A::String, A::String, A::String}, 1, T::All, "MultiplayerAi"},
    RpcSpec{"GGO", {A::String, A::String, A::String, A::String}, 0, T::All, "MultiplayerAi"},
    RpcSpec{"applyNewTexture",
            {A::Int, A::String, A::String, A::String},
            1,
            T::AllBuffered,
            "randomTexture"},
    RpcSpec{"SetMaxAi",
            {A::Int, A::String, A::String, A::String},
            1,
            T::AllBufferedViaServer,
            "MultiplayerWaveManager"},
    RpcSpec{"init",
            {A::Double, A::String, A::String, A::String},
            1,
            T::AllBuffered,
            "MultiplayerWaveManager"},
    RpcSpec{"WaveStarted",
            {A::Int, A::String, A::String, A::String},
            1,
            T::AllBufferedViaServer,
            "MultiplayerWaveManager"},
    RpcSpec{"SetCurrentWave",
            {A::Int, A::Double, A::String, A::String},
            2,
            T::AllBuffered,
            "MultiplayerWaveManager"},
    RpcSpec{"SetAiRemaining",
            {A::Int, A::String, A::String, A::String},
            1,
            T::AllBuffered,
            "MultiplayerWaveManager"},
    RpcSpec{"GameOver",
            {A::String, A::String, A::String, A::String},
            0,
            T::AllBuffered,
            "MultiplayerWaveManager"},
    RpcSpec{"Respawn",
            {A::String, A::String, A::String, A::String},
            0,
            T::AllAndAllViaServer,
            "MultiplayerWaveManager"},
    RpcSpec{"SyncSpawns",
            {A::String, A::String, A::String, A::String},
            0,
            T::AllBuffered,
            "m_WaveManager"},
    RpcSpec{"SyncWaveStart",
            {A::String, A::String, A::String, A::String},
            0,
            T::AllBuffered,
            "m_WaveManager"},
    RpcSpec{"RPCSyncCompleted",
            {A::String, A::String, A::String, A::String},
            0,
            T::AllBuffered,
            "m_WaveManager"},
    RpcSpec{"SyncRemoveAI",
            {A::String, A::String, A::String, A::String},
            0,
            T::AllBuffered,
            "m_WaveManager"},
    RpcSpec{"RPCResetMode",
            {A::String, A::String, A::String, A::String},
            0,
            T::AllBuffered,
            "m_WaveManager"},
    RpcSpec{"SyncActualDataRPC",
            {A::Values, A::String, A::String, A::String},
            1,
            T::AllBuffered,
            "m_WaveManager"},
};
}  // namespace

// The table is a constant with static storage, so the span and the entries it shows stay valid for
// the whole run and need no setup call. Its length is deduced from the initialisers; a new entry
// needs no count changed elsewhere. Read an entry's types through args(), not argTypes: "DMWin"
// fills four slots but has argCount 2, so args() gives String and Int, and "ISpawned" with
// argCount 0 gives an empty span. argCount must stay within 0 to 4, as args() does not check it
// against the array.
std::span<const RpcSpec> Catalogue() {
    // The array converts to a pointer and a length, so no entry is copied. The handler of an entry
    // is plain text and need not be an identifier: "networkAddMessage" has "kill feed", with a
    // blank in it.
    return kCatalogue;
}

// Compares whole names with case: "init" is found, "Init" is not, and "DoDamage" does not match
// "AiDoDamage". The pointer leads into the table itself, so the caller neither frees it nor needs
// to copy the entry, but must test it for null before reading the target or the arguments.
const RpcSpec* Find(std::string_view name) {
    // The loop variable has to be a reference, because its address is returned; with a copy the
    // pointer would outlive what it points to. The first match ends the search, so names must stay
    // unique: a second entry under a name already listed could never be returned, even with other
    // argument types or another target. Each lookup walks the table from the top, and an unknown
    // name costs a full pass.
    for (const RpcSpec& s : Catalogue())
        if (s.name == name) return &s;
    // An unknown name is an ordinary answer here, unlike in the vocabulary tables, where an index
    // out of range throws. The empty string ends here too, since every entry has a name.
    return nullptr;
}

}  // namespace rpc

}  // namespace vx::game
