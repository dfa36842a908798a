// Network: the room-service client of one World: connection, lobby, rooms, players and
// properties, the master client, the clock, offline mode, network-instantiated objects, views,
// remote calls and state streams. Callbacks reach the components whose type overrides them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/World.h"
#include "platform/engine/WorldSubsystem.h"
#include "platform/net/NetValue.h"
#include "platform/net/NetworkPlayer.h"
#include "platform/net/NetworkSettings.h"
#include "platform/net/NetworkTypes.h"
#include "platform/net/NetworkView.h"
#include "platform/net/PropertyTable.h"
#include "platform/net/RpcTable.h"

namespace vx {

namespace net {
struct ClientSettings;
class Session;
class Transport;
struct RoomView;
struct RoomOptions;
struct Rpc;
struct Instantiate;
struct State;
}  // namespace net

// The current room as the client knows it now.
struct NetworkRoom {
    std::string name;
    PropertyTable customProperties;
    int playerCount = 0;
    int maxPlayers = 0;
    bool open = true;
    bool visible = true;
};

class Network final : public WorldSubsystem {
public:
    Network(World& world, NetworkSettings settings);
    ~Network() override;

    // The World's client; a checked error when the network was never installed.
    static Network& Of(World& world);
    static Network* Find(World& world) { return world.GetSubsystem<Network>(); }

    const NetworkSettings& settings() const { return settings_; }

    // --- connection ---
    bool offlineMode() const { return offline_; }
    // On: the client counts as connected at once, without any service; its room is a room of
    // one whose callbacks and calls come in the network phase, as online.
    void SetOfflineMode(bool on);
    bool ConnectUsingSettings(const std::string& gameVersion);
    // Region codes 0, 1, 2, 3, 5, 11: "eu", "us", "asia", "jp", "au", "ru".
    bool ConnectToRegion(int code);
    void Disconnect();
    ConnectionState connectionState() const;
    bool connected() const { return connectionState() == ConnectionState::Connected; }
    // "Uninitialized", "Connecting", "Connected", "JoinedLobby", "Joined", "Disconnected", ...
    std::string connectionStateDetailed() const;
    int region() const { return region_; }
    std::string regionName() const;

    // --- lobby ---
    bool JoinLobby();
    bool LeaveLobby();
    bool insideLobby() const;
    // The session's list of rooms, read through: empty outside the lobby and after a switch of
    // mode. The reference holds until the list next changes.
    const std::vector<RoomInfo>& GetRoomList() const;

    // --- rooms ---
    bool CreateRoom(const std::string& name, const RoomOptions& options = {});
    bool JoinRoom(const std::string& name, const std::string& password = {});
    bool JoinOrCreateRoom(const std::string& name, const RoomOptions& options = {});
    // Takes back this client's place in the room it dropped out of.
    bool RejoinRoom(const std::string& name);
    bool LeaveRoom(bool becomeInactive = false);
    bool inRoom() const;
    std::optional<NetworkRoom> room() const;
    // Each key goes to the service as its own update; the game never batches keys.
    bool SetRoomCustomProperty(const std::string& key, NetValue value);
    bool SetRoomCustomProperties(const PropertyTable& changes);
    // Atomic updates for counters many clients change: the service applies them one at a time
    // in arrival order and everybody, this client too, sees the result through
    // OnRoomPropertiesChanged / OnPlayerPropertiesChanged; the local table changes only then.
    // A refusal (not an integer, out of range, a stale expectation) is a log line.
    // Adds delta to an integer key; a missing key starts at 0 as an int; the type stays.
    bool AddToRoomCustomProperty(const std::string& key, int delta);
    // Writes value only while the key still holds `expected` (null: only while missing).
    bool SetRoomCustomPropertyIfEqual(const std::string& key, NetValue value, NetValue expected);
    bool SetRoomOpen(bool open);
    bool SetRoomVisible(bool visible);
    bool SetRoomMaxPlayers(int maxPlayers);

    // --- players ---
    NetworkPlayer player() const;  // the local player
    std::vector<NetworkPlayer> playerList() const;
    std::vector<NetworkPlayer> otherPlayers() const;
    NetworkPlayer PlayerById(int actor) const;
    NetworkPlayer masterClient() const;
    // Read in place, for what is looked at every frame or step: the copying calls above build
    // whole tables. The pointers hold until the room next changes (see roomRevision).
    // The room's properties; null outside a room.
    const net::PropertyTable* roomProperties() const;
    // An actor's properties; null when it is not in the room.
    const net::PropertyTable* playerProperties(int actor) const;
    // The local player's actor number; 0 outside a room.
    int localActor() const { return inRoom() ? LocalActor() : 0; }
    template <class T>
    std::optional<T> RoomProperty(const std::string& key) const {
        const net::PropertyTable* t = roomProperties();
        return t ? PropertyTable::GetFrom<T>(*t, key) : std::nullopt;
    }
    template <class T>
    std::optional<T> PlayerProperty(int actor, const std::string& key) const {
        const net::PropertyTable* t = playerProperties(actor);
        return t ? PropertyTable::GetFrom<T>(*t, key) : std::nullopt;
    }
    template <class T>
    std::optional<T> LocalPlayerProperty(const std::string& key) const {
        return inRoom() ? PlayerProperty<T>(LocalActor(), key) : std::nullopt;
    }
    // Moves on whenever the room as this client sees it may have changed: its players, their
    // names, properties or the master, the room's own properties and flags, joining and leaving,
    // and a session replaced by a switch of offline mode. Whoever derives something from the
    // room may keep it while the number stays the same. The session that holds the room view
    // keeps the count, so no writer here can forget it.
    std::uint64_t roomRevision() const;
    bool isMasterClient() const;
    // Only the master client hands the role on.
    bool SetMasterClient(const NetworkPlayer& next);
    const std::string& nickname() const { return nickname_; }
    // A nickname the service would refuse is a log line and is not kept: the last accepted one
    // stays, for this session and the next.
    void SetNickname(const std::string& nickname);
    // The local player's own table only; one key per update.
    bool SetPlayerCustomProperty(const std::string& key, NetValue value);
    bool SetPlayerCustomProperties(const PropertyTable& changes);
    // The local player's own table, atomically, as AddToRoomCustomProperty.
    bool AddToPlayerCustomProperty(const std::string& key, int delta);

    // --- clock and rates ---
    double time() const;  // the service's clock, in seconds
    int GetPing() const;  // round trip in milliseconds
    int sendRate() const { return settings_.sendRate; }
    int serializationRate() const;
    void SetSendRate(int perSecond) { settings_.sendRate = perSecond; }
    void SetSerializationRate(int perSecond) { serializationOverride_ = perSecond; }
    // While false, received messages wait in order; none is lost.
    bool isMessageQueueRunning() const { return world_.isMessageQueueRunning; }
    void SetMessageQueueRunning(bool on) { world_.isMessageQueueRunning = on; }

    // --- objects ---
    // Builds the template at `path` here and on every client of the room (and on later joiners).
    GameObject* Instantiate(const std::string& path, Vector3 position, Quaternion rotation,
                            int group = 0, NetValueArray data = {});
    // The same, owned by the room: it outlives its creator. Master client only.
    GameObject* InstantiateSceneObject(const std::string& path, Vector3 position,
                                       Quaternion rotation, int group = 0, NetValueArray data = {});
    bool Destroy(GameObject& object);
    NetworkView* FindView(int viewID) const;

    // --- used by views ---
    void SendRpc(NetworkView& view, const std::string& method, RpcTarget target,
                 NetValueArray args);
    void SendRpcTo(NetworkView& view, const std::string& method, int actor, NetValueArray args);
    void RegisterView(NetworkView& view);
    void UnregisterView(NetworkView& view);

    // --- WorldSubsystem ---
    void OnInputSampled() override;
    void OnDispatchNetwork() override;
    void OnSerializeNetwork() override;
    void OnSceneLoaded(Scene& scene) override;

private:
    struct NetObject {
        Ref<GameObject> object;
        int owner = 0;  // 0: the room
        std::vector<int> viewIds;
    };
    // What the session left behind by a switch of mode still has to tell.
    struct Retired {
        bool wasConnected = false;
        bool inRoom = false;
    };
    struct PendingCreate {
        std::string name;
        RoomOptions options;
    };

    static net::RoomOptions ToWireOptions(const RoomOptions& options);
    // What every new session starts with.
    net::ClientSettings SessionSettings() const;
    bool EnsureSession();
    // Every change of session goes through here, so the room revision never goes back.
    void ReplaceSession(std::unique_ptr<net::Session> next);
    bool StartConnect(const std::string& gameVersion);
    const net::RoomView* OnlineRoom() const;
    int LocalActor() const;
    // A network callback goes to the components of active objects whose type overrides it.
    template <class... P, class... A>
    void Notify(Callback callback, void (Component::*method)(P...), const A&... args) {
        world_.ForEachListener(callback, [&](Component& c) { (c.*method)(args...); });
    }

    // Events, in arrival order.
    bool DispatchOne();
    void OnConnected();
    void OnDisconnected(DisconnectCause cause, const std::string& text, bool leftRoom);
    void OnJoined(bool created);
    void OnLeft();
    void OnPlayerEntered(int actor);
    void OnPlayerLeft(int actor, bool inactive);
    void OnMasterSwitched(int actor);
    void OnRoomProperty(const std::string& key);
    void OnPlayerProperty(int actor, const std::string& key);
    void OnRoomList();
    void OnRpc(const net::Rpc& call);
    void OnInstantiate(const net::Instantiate& m);
    void OnDestroy(int viewId);
    void OnState(const net::State& s);

    // Objects and calls.
    GameObject* Spawn(const std::string& path, Vector3 position, Quaternion rotation, int group,
                      NetValueArray data, bool sceneObject);
    GameObject* Build(const std::string& path, Vector3 position, Quaternion rotation,
                      const std::vector<int>& ids, int owner, int group, const NetValueArray& data,
                      std::vector<int>* allocated, bool sceneObject);
    int AllocateViewId(bool sceneObject);
    void RunRpc(NetworkView& view, const std::string& method, const NetValueArray& args, int sender,
                double timestamp);
    void Spawned(GameObject& root, const NetworkMessageInfo& info);
    void DestroyAllNetObjects();
    void SerializeViews();

    World& world_;
    NetworkSettings settings_;
    std::unique_ptr<net::Transport> ownTransport_;
    net::Transport* transport_ = nullptr;
    std::unique_ptr<net::Session> session_;  // online or offline, made on first use
    bool offline_ = false;
    std::optional<Retired> switchedFrom_;
    bool welcomed_ = false;
    bool disconnectAsked_ = false;
    std::string gameVersion_;
    int region_ = 0;
    std::string nickname_;
    // GetRoomList's form of the session's list, rebuilt when the session's count moves on.
    mutable std::vector<RoomInfo> roomList_;
    mutable std::uint64_t roomListSeen_ = 0;
    std::optional<PendingCreate> joinOrCreate_;
    std::map<int, Ref<NetworkView>> views_;
    std::map<int, NetObject> objects_;  // by the first view id
    int serializationOverride_ = 0;
    std::uint64_t retiredRevisions_ = 0;  // what the sessions before this one counted
    double nextSerialize_ = 0;
};

// Makes the World a network client.
void InstallNetwork(World& world, NetworkSettings settings = {});
// Lets content name NetworkView.
void RegisterNetComponents(ComponentRegistry& registry);

}  // namespace vx
