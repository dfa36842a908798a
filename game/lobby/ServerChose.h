// ServerChose: the region screen: six region buttons, the connected region and state, the
// menu's return to its first panel when the connection goes, the default characters.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Messages.h"
#include "platform/engine/Ref.h"

namespace vx::game {

class ServerChose : public Component {
public:
    std::string GameVersion = "2.0";
    Ref<GameObject> lob;
    Ref<GameObject> CreateCharacterPanel;
    // Hidden while the character panel is open: text fields would show through it.
    std::vector<Ref<GameObject>> m_HideBehindCharacters;
    std::string playerTeam1 = "Player1", playerTeam2 = "Player2", playerZombie = "Player3";

    // How long the switch may hold the lobby's reconnect off at most.
    static constexpr double kSwitchHold = 5.0;

    static void DescribeMessages(MessageTable& t);

    void Awake() override;
    void Update() override;
    void OnGUI() override;
    void OnDisconnected(DisconnectCause cause) override;
    void OnConnectionFailed(DisconnectCause cause) override;
    void OnDisable() override;

    void eu() { ConnectToRegion(0); }
    void us() { ConnectToRegion(1); }
    void asia() { ConnectToRegion(2); }
    void jp() { ConnectToRegion(3); }
    void au() { ConnectToRegion(5); }
    void ru() { ConnectToRegion(11); }
    void ConnectToRegion(int code);
    static void chooseserverondisconect(World& world);
    void OpenCharacterMenu();
    void CloseCharacterMenu();
    // A fresh profile's default characters, each marked as owned.
    void WriteDefaultCharacters();
    bool switching() const { return switch_.id != 0; }

private:
    Sequence SwitchRegion(int code);
    void BackToFirstPanel();
    void ReleaseReconnect();
    SequenceHandle switch_;
};

}  // namespace vx::game
