// MatchHooks: what the match controller asks of the HUD, the configured waves, the bots and
// GunGame. Each is a component found on the scene when its subsystem is there; absent, the
// controller skips the step.
#pragma once

#include <string>

namespace vx {
struct NetworkPlayer;
}

namespace vx::game {

// The in-game HUD (`r_GameUIController`).
class IMatchHud {
public:
    virtual ~IMatchHud() = default;
    virtual void SetupGameMode(const std::string& mode) = 0;
    // Null when the event names nobody (a lost connection).
    virtual void RemovePlayerFromList(const NetworkPlayer* player) = 0;
    // Hides the in-room menu tab `m_MainMenuTab`.
    virtual void HideMainMenuTab() = 0;
};

// What the score lines and a round's end ask of the HUD (`r_GameUIController`).
class IRoundHud {
public:
    virtual ~IRoundHud() = default;
    // Line 1, 2 or 3: teamName + ":  (" + score + "/" + limit + ")".
    virtual void SetTeamScoreText(int line, int score, int limit, const std::string& teamName) = 0;
    virtual void SetLeadingPlayer(const std::string& nickname) = 0;
    virtual void ShowWin(bool value) = 0;
    virtual void ShowLose(bool value) = 0;
    virtual void ResetWinLose() = 0;
    // Closes an open in-room menu.
    virtual void CheckIfMenuOpenOnRestartOrDie() = 0;
};

// The configured-wave manager `m_WaveManager`, on the controller's own object.
class IConfiguredWaves {
public:
    virtual ~IConfiguredWaves() = default;
    virtual int CurrentWave() const = 0;
    virtual int WaveCount() const = 0;
    // `WaveList[wave].GunsAllowed`; only asked for a wave in [0, WaveCount()).
    virtual std::string GunsAllowed(int wave) const = 0;
};

// Bot spawning in matches, run by the master client every frame.
class IMatchBots {
public:
    virtual ~IMatchBots() = default;
    virtual void SpawnBotsOnMaster() = 0;
};

// GunGame's set-up before the first frame.
class IGunGameSetup {
public:
    virtual ~IGunGameSetup() = default;
    virtual void SetUpGunGame() = 0;
};

}  // namespace vx::game
