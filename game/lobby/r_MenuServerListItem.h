// r_MenuServerListItem: one row of the server list: name, map, occupancy, the lock of a
// protected room, and the join on click with the password typed in the lobby.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/net/NetworkTypes.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vx::game {

// A room property that should be a string; `fallback` when absent or of another type.
std::string StringProperty(const PropertyTable& table, std::string_view key,
                           const std::string& fallback = {});

class r_MenuServerListItem : public Component {
public:
    Ref<Text> ServerName, Players, MapName;
    Ref<Button> Action;
    Ref<Image> m_RoomLockImage;
    RoomInfo MyRoom;
    bool hasRoom = false;

    // Widgets not set by content are the children "Name", "Map", "Players", "Lock" and
    // the row's own button.
    void Awake() override;
    void Start() override;
    void Setup(const RoomInfo& room);
    void DoUpdate(const RoomInfo& room);
    // The service keeps the password; the row only knows that there is one.
    bool HasPassword() const { return hasRoom && MyRoom.hasPassword; }
    void JoinServer();

private:
    bool wired_ = false;
};

}  // namespace vx::game
