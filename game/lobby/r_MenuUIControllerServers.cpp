// r_MenuUIController's server list: rows made from the row template under Content.
#include <algorithm>

#include "ConnectMenu.h"
#include "r_MenuServerListItem.h"
#include "r_MenuUIController.h"
#include "platform/engine/Resources.h"
#include "platform/engine/World.h"
#include "platform/net/Network.h"
#include "platform/ui/GridLayoutGroup.h"

namespace vx::game {

// Keeps m_Servers and the row objects under Content in step, with the room's name as the key.
// PopulateServerList looks a room up through GetServer, then updates or removes its row, or builds
// a new one from the template and records it. ClearServers empties both sides, and the two refresh
// methods call it before asking the ConnectMenu for rooms, so old rows are out of the way first. A
// row reference can go empty, so lookups test it before reading a name.
Servers* r_MenuUIController::GetServer(const std::string& room) {
    for (Servers& s : m_Servers)
        if (auto* item = s.m_Item.Get(); item && item->MyRoom.name == room) return &s;
    return nullptr;
}

bool r_MenuUIController::ServerAlreadyExists(const std::string& room) const {
    return std::any_of(m_Servers.begin(), m_Servers.end(), [&](const Servers& s) {
        auto* item = s.m_Item.Get();
        return item && item->MyRoom.name == room;
    });
}

// Acts on the first entry with a live row of that name; an unknown name leaves list and grid
// untouched. The row is hidden and detached before Destroy, so the Arrange at the end no longer
// finds it under Content.
void r_MenuUIController::RemoveRoomFromServers(const std::string& room) {
    auto it = std::find_if(m_Servers.begin(), m_Servers.end(), [&](const Servers& s) {
        auto* item = s.m_Item.Get();
        return item && item->MyRoom.name == room;
    });
    if (it == m_Servers.end()) return;
    if (auto* item = it->m_Item.Get()) {
        item->gameObject().SetActive(false);
        item->transform().SetParent(nullptr);
        GetWorld().Destroy(item->gameObject());
    }
    m_Servers.erase(it);
    if (GameObject* content = Content.Get())
        if (auto* grid = content->GetComponent<GridLayoutGroup>()) grid->Arrange();
}

void r_MenuUIController::PopulateServerList(const RoomInfo& room, bool clearList) {
    World& world = GetWorld();
    // For a room already listed, clearList decides between dropping its row and refreshing it; for
    // a new room the flag is not looked at. The pointer leads into m_Servers, so it must not be
    // used after the removal.
    if (Servers* s = GetServer(room.name)) {
        if (clearList)
            RemoveRoomFromServers(room.name);
        else
            s->m_Item->DoUpdate(room);
        return;
    }
    GameObject* content = Content.Get();
    if (!content || !ServerRowTemplate) return;
    GameObject* row = world.resources().Instantiate(ServerRowTemplate.path, std::nullopt,
                                                    std::nullopt, &content->transform());
    auto* item = row ? row->GetComponent<r_MenuServerListItem>() : nullptr;
    if (!item) {
        world.log().Error("The server row template has no r_MenuServerListItem");
        if (row) world.Destroy(*row);
        return;
    }
    item->Setup(room);
    m_Servers.push_back({Ref<r_MenuServerListItem>(item)});
    if (auto* grid = content->GetComponent<GridLayoutGroup>()) grid->Arrange();
}

void r_MenuUIController::ClearServers() {
    m_Servers.clear();
    GameObject* content = Content.Get();
    if (!content) return;
    // Out of the list at once, gone at the frame's end: new rows take the first places.
    std::vector<Transform*> rows = content->transform().children();
    // Walks a copy, because SetParent(nullptr) changes the very child list being gone through.
    for (Transform* child : rows) {
        child->gameObject().SetActive(false);
        child->SetParent(nullptr);
        GetWorld().Destroy(child->gameObject());
    }
}

void r_MenuUIController::RefreshServers() {
    ClearServers();
    if (ConnectMenu* lobby = ConnectMenu::instance(GetWorld()).Get()) lobby->GetRooms();
}

void r_MenuUIController::RefreshFiltered() {
    ClearServers();
    if (ConnectMenu* lobby = ConnectMenu::instance(GetWorld()).Get()) lobby->GetRoomsWithFilter();
}

}  // namespace vx::game
