// r_MenuServerListItem: the row's texts and its join.
#include "r_MenuServerListItem.h"

#include "ConnectMenu.h"
#include "r_MenuUIController.h"
#include "game/common/GameKeys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace vx::game {

// Shows one room as a list row and joins it on click. Setup wires the button through Start and
// then fills the row with DoUpdate, which can be repeated with fresh data. JoinServer works from
// the room copy that DoUpdate keeps and takes the player name and password from the menu.
std::string StringProperty(const PropertyTable& table, std::string_view key,
                           const std::string& fallback) {
    const NetValue* v = table.Find(std::string(key));
    const std::string* s = v ? v->Get<std::string>() : nullptr;
    return s ? *s : fallback;
}

namespace {

// Searches direct children only and leaves a reference that is already set. If several children
// share the name, the last one carrying a T wins.
template <class T>
void FromChild(GameObject& row, const char* name, Ref<T>& out) {
    if (out) return;
    for (Transform* child : row.transform().children())
        if (child->gameObject().name() == name)
            if (T* t = child->gameObject().GetComponent<T>()) out = Ref<T>(t);
}

}  // namespace

void r_MenuServerListItem::Awake() {
    FromChild(gameObject(), "Name", ServerName);
    FromChild(gameObject(), "Map", MapName);
    FromChild(gameObject(), "Players", Players);
    FromChild(gameObject(), "Lock", m_RoomLockImage);
    if (!Action)
        if (Button* b = gameObject().GetComponent<Button>()) Action = Ref<Button>(b);
}

void r_MenuServerListItem::Start() {
    // Setup calls Start directly and the engine calls it as well; the flag keeps it to one
    // listener, so one click joins once.
    if (wired_) return;
    wired_ = true;
    Ref<r_MenuServerListItem> self(this);
    if (Button* b = Action.Get())
        b->onClick.AddListener([self] {
            if (auto* row = self.Get()) row->JoinServer();
        });
}

void r_MenuServerListItem::Setup(const RoomInfo& room) {
    Start();
    DoUpdate(room);
}

void r_MenuServerListItem::DoUpdate(const RoomInfo& room) {
    MyRoom = room;
    // Must be set before the lock is drawn below, because HasPassword answers false without it.
    hasRoom = true;
    if (Text* t = ServerName.Get()) t->text = room.name;
    if (Text* t = MapName.Get()) t->text = "Map: " + StringProperty(room.customProperties, keys::room::MapName, "?") + "  (" +
                  StringProperty(room.customProperties, keys::room::GameMode, "?") + ")";
    // Three players with a limit of 10 read "Players: 3/10"; a limit of 0 reads "Players: 3/-".
    if (Text* t = Players.Get())
        t->text = "Players: " + std::to_string(room.playerCount) + "/" +
                  (room.maxPlayers > 0 ? std::to_string(room.maxPlayers) : std::string("-"));
    if (Image* lock = m_RoomLockImage.Get()) lock->gameObject().SetActive(HasPassword());
}

void r_MenuServerListItem::JoinServer() {
    World& world = GetWorld();
    ConnectMenu* lobby = ConnectMenu::instance(world).Get();
    r_MenuUIController* menu = r_MenuUIController::instance(world).Get();
    // A row that was never given a room ignores the click.
    if (!lobby || !menu || !hasRoom) return;
    if (HasPassword() && menu->GetLobbyPassword().empty()) {
        lobby->SetStatus("\"" + MyRoom.name + "\" is locked: type its password first.");
        return;
    }
    // A wrong password is the service's to refuse; its answer shows on the status line.
    lobby->JoinRoom(menu->GetPlayerName(), MyRoom.name,
                    HasPassword() ? menu->GetLobbyPassword() : std::string());
}

}  // namespace vx::game
