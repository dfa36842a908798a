// Network: connection, lobby, rooms, players, properties and the clock.
#include "platform/net/Network.h"

#include <stdexcept>

#include "net/client/ClientSession.h"
#include "net/client/OfflineSession.h"
#include "net/protocol/LimitCheck.h"
#include "net/protocol/Regions.h"
#include "net/transport/EnetTransport.h"

namespace vx {

net::RoomOptions Network::ToWireOptions(const RoomOptions& o) {
    net::RoomOptions w;
    // The wire field is one byte. Clamping turns 300 into 255 and -5 into 0, where a bare cast
    // would wrap 300 to 44.
    w.maxPlayers = static_cast<std::uint8_t>(std::clamp(o.maxPlayers, 0, 255));
    w.visible = o.isVisible;
    w.open = o.isOpen;
    w.cleanupCacheOnLeave = o.cleanupCacheOnLeave;
    w.playerTtlMs = o.playerTtlMs;
    w.properties = o.customRoomProperties.entries();
    w.lobbyKeys = o.propertiesListedInLobby;
    w.password = o.password;
    return w;
}

Network::Network(World& world, NetworkSettings settings)
    : world_(world), settings_(std::move(settings)) {
    region_ = settings_.region;
    // Goes through the same limit check as a later change, so a configured nickname over the
    // limits is logged and nickname_ stays empty.
    SetNickname(settings_.nickname);
    gameVersion_ = settings_.gameVersion;
    // Must come last: switching on creates a session and connects at once, using the nickname,
    // region and game version set above.
    if (settings_.offlineMode) SetOfflineMode(true);
}

// Defined here because the header only declares the session and transport types. session_ is
// declared after ownTransport_, so it is destroyed first, while the transport it uses still
// exists.
Network::~Network() = default;

Network& Network::Of(World& world) {
    Network* n = Find(world);
    if (!n) throw std::logic_error("no network client in World '" + world.name() + "'");
    return *n;
}

// ---------------------------------------------------------------- connection

void Network::SetOfflineMode(bool on) {
    if (on == offline_) return;
    if (session_ && session_->IsConnected()) {
        world_.log().Warningf("Switching {} offline mode: the current connection is dropped",
                              on ? "to" : "out of");
        // Its end is heard in the next network phase, as any disconnect would be.
        switchedFrom_ = Retired{welcomed_, OnlineRoom() != nullptr};
        // Comes after switchedFrom_ is filled, since the session is replaced below and could no
        // longer be asked about its room.
        session_->Disconnect();
    }
    DestroyAllNetObjects();
    ReplaceSession(nullptr);
    joinOrCreate_.reset();
    // Must be set before StartConnect, because EnsureSession picks the kind of session by it.
    // Switching off makes no new session; that waits for the next connect call.
    offline_ = on;
    if (on) StartConnect(gameVersion_);
}

std::uint64_t Network::roomRevision() const {
    return retiredRevisions_ + (session_ ? session_->Revision() : 0);
}

// Example: with nothing retired and an old session at 7, the retired count becomes 8, so
// roomRevision goes from 7 to 8 even while the new session stands at 0. Passing null also moves it
// on by one.
void Network::ReplaceSession(std::unique_ptr<net::Session> next) {
    // The new session counts from zero: what the old one reached, and one step for the switch,
    // keeps the number moving on, so no two rooms ever show the same revision.
    retiredRevisions_ += (session_ ? session_->Revision() : 0) + 1;
    session_ = std::move(next);
    // A new session starts with no list, at count zero.
    roomList_.clear();
    roomListSeen_ = 0;
}

// SetNickname also takes the service limits from here, so a nickname is checked against the limits
// that the next session will start with.
net::ClientSettings Network::SessionSettings() const {
    net::ClientSettings cs;
    cs.nickname = nickname_;
    return cs;
}

// Keeps an existing session, so a reconnect reuses it; only ReplaceSession(nullptr) in
// SetOfflineMode makes room for the other kind. Returns false only when no socket could be opened.
bool Network::EnsureSession() {
    if (session_) return true;
    const net::ClientSettings cs = SessionSettings();
    if (offline_) {
        ReplaceSession(std::make_unique<net::OfflineSession>(cs));
        session_->Update(world_.time().unscaledTime);
        return true;
    }
    // A transport given in the settings wins and is not owned. Otherwise one ENet transport is
    // opened on first need and kept for later sessions.
    transport_ = settings_.transport;
    if (!transport_) {
        std::string error;
        if (!ownTransport_) ownTransport_ = net::EnetTransport::Open({}, &error);
        if (!ownTransport_) {
            world_.log().Errorf("Cannot open a socket for the service: {}", error);
            return false;
        }
        transport_ = ownTransport_.get();
    }
    ReplaceSession(std::make_unique<net::ClientSession>(*transport_, cs));
    return true;
}

// True means the attempt was accepted, or that the offline session is connected already; online,
// it does not mean connected yet. The game version is stored even when the attempt fails, and
// ConnectToRegion reuses it.
bool Network::StartConnect(const std::string& gameVersion) {
    gameVersion_ = gameVersion;
    // Only a missing session raises OnConnectionFailed here. A Connect that the session turns down
    // is just a log line and a false return.
    if (!EnsureSession()) {
        Notify(Callback::OnConnectionFailed, &Component::OnConnectionFailed,
               DisconnectCause::ConnectFailed);
        return false;
    }
    if (offline_ && session_->IsConnected()) return true;
    const std::string address =
        settings_.serverAddress + ":" + std::to_string(settings_.serverPort);
    // A transport from the settings is given the bare server address; the built-in one needs
    // "address:port".
    const std::string target = settings_.transport ? settings_.serverAddress : address;
    if (!session_->Connect(target, gameVersion, static_cast<std::uint8_t>(region_))) {
        // The state tells two refusals apart: an idle client means the hello itself was turned
        // down, any other state means the client was busy.
        const net::ClientState state = session_->State();
        if (state == net::ClientState::Uninitialized || state == net::ClientState::Disconnected)
            world_.log().Warningf("Connect not sent: the hello for game version '{}' is over "
                                  "the service's limits",
                                  gameVersion);
        else
            world_.log().Warningf("Connect ignored: the client is {}", session_->StateName());
        return false;
    }
    // Cleared only once Connect was accepted, so a refused call during a live connection leaves
    // that connection's flags alone.
    welcomed_ = false;
    disconnectAsked_ = false;
    return true;
}

// Returns to the configured region, undoing an earlier ConnectToRegion.
bool Network::ConnectUsingSettings(const std::string& gameVersion) {
    region_ = settings_.region;
    return StartConnect(gameVersion);
}

bool Network::ConnectToRegion(int code) {
    // The range is tested before the cast, because 256 would wrap to 0 and pass as region "eu".
    if (code < 0 || code > 255 || !net::RegionName(static_cast<std::uint8_t>(code))) {
        world_.log().Warningf("Unknown region code {}", code);
        return false;
    }
    region_ = code;
    return StartConnect(gameVersion_);
}

void Network::Disconnect() {
    if (!session_ || connectionState() == ConnectionState::Disconnected) return;
    // Set before the session is told, so the request is on record by the time the end of the
    // connection is handled.
    disconnectAsked_ = true;
    session_->Disconnect();
}

ConnectionState Network::connectionState() const {
    if (!session_) return ConnectionState::Disconnected;
    switch (session_->State()) {
        case net::ClientState::Uninitialized:
        case net::ClientState::Disconnected:
            return ConnectionState::Disconnected;
        case net::ClientState::Connecting:
            return ConnectionState::Connecting;
        case net::ClientState::Disconnecting:
            return ConnectionState::Disconnecting;
        // Every other state, such as being in the lobby or in a room, counts as connected. A new
        // client state lands here too unless it gets its own case.
        default:
            return ConnectionState::Connected;
    }
}

std::string Network::connectionStateDetailed() const {
    return session_ ? session_->StateName() : "Uninitialized";
}

std::string Network::regionName() const {
    auto name = net::RegionName(static_cast<std::uint8_t>(region_));
    return name ? *name : std::string();
}

// ---------------------------------------------------------------- lobby

bool Network::JoinLobby() {
    return session_ && session_->JoinLobby();
}

bool Network::LeaveLobby() {
    if (!session_) return false;
    // Read before leaving, since the call may change the state. The callback runs directly inside
    // this call, and only if the client really was in the lobby.
    const bool was = insideLobby();
    if (!session_->LeaveLobby()) return false;
    if (was) Notify(Callback::OnLeftLobby, &Component::OnLeftLobby);
    return true;
}

// Rebuilds the copy only when the session's count has moved. Without a session, seen is 0 and so
// is roomListSeen_, which ReplaceSession resets, so the early return is taken and session_ is not
// null below.
const std::vector<RoomInfo>& Network::GetRoomList() const {
    const std::uint64_t seen = session_ ? session_->RoomListRevision() : 0;
    if (seen == roomListSeen_) return roomList_;
    roomListSeen_ = seen;
    roomList_.clear();
    for (const auto& r : session_->RoomList()) {
        RoomInfo info;
        info.name = r.name;
        info.playerCount = r.playerCount;
        info.maxPlayers = r.maxPlayers;
        info.open = r.open;
        info.hasPassword = r.hasPassword;
        info.customProperties = PropertyTable(r.properties);
        roomList_.push_back(std::move(info));
    }
    return roomList_;
}

bool Network::insideLobby() const {
    return session_ && session_->State() == net::ClientState::JoinedLobby;
}

// ---------------------------------------------------------------- rooms

bool Network::CreateRoom(const std::string& name, const RoomOptions& options) {
    if (!session_ || !session_->CreateRoom(name, ToWireOptions(options))) {
        world_.log().Warning("CreateRoom: not connected, or already in a room");
        return false;
    }
    return true;
}

bool Network::JoinRoom(const std::string& name, const std::string& password) {
    return session_ && session_->JoinRoom(name, password);
}

bool Network::JoinOrCreateRoom(const std::string& name, const RoomOptions& options) {
    // Offline no room exists to join: it is made.
    if (offline_) return CreateRoom(name, options);
    // Join first; a room that does not exist is then created (see the join failure).
    if (!JoinRoom(name, options.password)) return false;
    // Stored only after the join was accepted, so a refused one leaves no new room request
    // waiting. The same password serves for joining and for creating.
    joinOrCreate_ = PendingCreate{name, options};
    return true;
}

bool Network::RejoinRoom(const std::string& name) {
    return session_ && session_->RejoinRoom(name);
}

bool Network::LeaveRoom(bool becomeInactive) {
    return session_ && session_->LeaveRoom(becomeInactive);
}

// A room view alone is not enough; the state must be Joined as well. A non-null view also implies
// a session, which makes the second half valid.
bool Network::inRoom() const {
    return OnlineRoom() != nullptr && session_->State() == net::ClientState::Joined;
}

const net::RoomView* Network::OnlineRoom() const {
    return session_ ? session_->Room() : nullptr;
}

// Returns a snapshot with its own copy of the properties, so later room changes do not show in it.
std::optional<NetworkRoom> Network::room() const {
    const net::RoomView* r = OnlineRoom();
    if (!r) return std::nullopt;
    NetworkRoom out;
    out.name = r->name;
    out.customProperties = PropertyTable(r->properties);
    out.playerCount = static_cast<int>(r->players.size());
    out.maxPlayers = r->maxPlayers;
    out.open = r->open;
    out.visible = r->visible;
    return out;
}

bool Network::SetRoomCustomProperty(const std::string& key, NetValue value) {
    return session_ && session_->SetRoomProperty(key, std::move(value));
}

bool Network::SetRoomCustomProperties(const PropertyTable& changes) {
    bool ok = true;
    // The call stands before "&& ok" so that one refusal does not skip the rest. With three keys
    // and the second refused, the third is still sent and the result is false.
    for (const auto& p : changes) ok = SetRoomCustomProperty(p.key, p.value) && ok;
    return ok;
}

bool Network::AddToRoomCustomProperty(const std::string& key, int delta) {
    return session_ && session_->AddToRoomProperty(key, delta);
}

bool Network::SetRoomCustomPropertyIfEqual(const std::string& key, NetValue value,
                                           NetValue expected) {
    return session_ && session_->SetRoomPropertyIfEqual(key, std::move(value), std::move(expected));
}

bool Network::SetRoomOpen(bool open) {
    // An empty optional leaves the other flag out of the update, so opening a room does not touch
    // its visibility.
    return session_ && session_->SetRoomFlags(open, std::nullopt);
}

bool Network::SetRoomVisible(bool visible) {
    return session_ && session_->SetRoomFlags(std::nullopt, visible);
}

bool Network::SetRoomMaxPlayers(int maxPlayers) {
    const auto m = static_cast<std::uint8_t>(std::clamp(maxPlayers, 0, 255));
    return session_ && session_->SetRoomFlags(std::nullopt, std::nullopt, m);
}

// ---------------------------------------------------------------- players

int Network::LocalActor() const {
    return session_ ? session_->LocalActor() : 0;
}

const net::PropertyTable* Network::roomProperties() const {
    const net::RoomView* r = OnlineRoom();
    return r ? &r->properties : nullptr;
}

const net::PropertyTable* Network::playerProperties(int actor) const {
    const net::RoomView* r = OnlineRoom();
    if (!r) return nullptr;
    auto it = r->players.find(actor);
    return it != r->players.end() ? &it->second.properties : nullptr;
}

// Always returns a player: an actor the room does not know, or any actor outside a room, comes
// back with little more than its ID.
NetworkPlayer Network::PlayerById(int actor) const {
    NetworkPlayer p;
    p.ID = actor;
    const net::RoomView* r = OnlineRoom();
    if (!r) return p;
    // Actor 0 means nobody. Without this test it would match a room whose local actor or master is
    // still 0.
    p.isLocal = actor != 0 && actor == r->localActor;
    p.isMasterClient = actor != 0 && actor == r->master;
    if (auto it = r->players.find(actor); it != r->players.end()) {
        p.nickname = it->second.nickname;
        p.isInactive = it->second.inactive;
        p.customProperties = PropertyTable(it->second.properties);
    } else if (auto d = r->departed.find(actor); d != r->departed.end()) {
        // For a player who has left, only the nickname is kept; its properties are gone.
        p.nickname = d->second;
    }
    return p;
}

// Outside a room there is no actor number, so the result carries just the nickname and the local
// mark.
NetworkPlayer Network::player() const {
    if (inRoom()) return PlayerById(LocalActor());
    NetworkPlayer p;
    p.nickname = nickname_;
    p.isLocal = true;
    return p;
}

std::vector<NetworkPlayer> Network::playerList() const {
    std::vector<NetworkPlayer> out;
    if (const net::RoomView* r = OnlineRoom())
        for (const auto& [actor, info] : r->players) out.push_back(PlayerById(actor));
    return out;
}

std::vector<NetworkPlayer> Network::otherPlayers() const {
    auto all = playerList();
    std::erase_if(all, [](const NetworkPlayer& p) { return p.isLocal; });
    return all;
}

NetworkPlayer Network::masterClient() const {
    const net::RoomView* r = OnlineRoom();
    // Without a room this asks for actor 0, giving a player with no flags set rather than an
    // error.
    return PlayerById(r ? r->master : 0);
}

bool Network::isMasterClient() const {
    return session_ && session_->IsMasterClient();
}

bool Network::SetMasterClient(const NetworkPlayer& next) {
    // Passing this test also proves that a session exists, so the call below needs no null check.
    if (!isMasterClient()) {
        world_.log().Warning("SetMasterClient: only the master client hands the role on");
        return false;
    }
    return session_->SetMasterClient(next.ID);
}

void Network::SetNickname(const std::string& nickname) {
    // Checked here, with or without a session, so that no later connect carries it.
    const std::string why =
        net::OverLimit(net::SetNickname{0, nickname}, SessionSettings().serviceLimits);
    if (!why.empty()) {
        world_.log().Warningf("SetNickname refused: {}; the nickname stays '{}'", why, nickname_);
        return;
    }
    // The session must accept the name before nickname_ changes, so the two do not drift apart.
    // With no session the name is simply kept, and SessionSettings hands it to the next one.
    if (session_ && !session_->SetNickname(nickname)) return;
    nickname_ = nickname;
}

bool Network::SetPlayerCustomProperty(const std::string& key, NetValue value) {
    return session_ && session_->SetPlayerProperty(key, std::move(value));
}

bool Network::SetPlayerCustomProperties(const PropertyTable& changes) {
    bool ok = true;
    // Keeps sending after a refusal, as SetRoomCustomProperties does.
    for (const auto& p : changes) ok = SetPlayerCustomProperty(p.key, p.value) && ok;
    return ok;
}

bool Network::AddToPlayerCustomProperty(const std::string& key, int delta) {
    return session_ && session_->AddToPlayerProperty(key, delta);
}

// ---------------------------------------------------------------- clock

double Network::time() const {
    // Falls back to the World's unscaled clock until a session exists, so the value can jump when
    // one is created.
    if (!session_) return world_.time().unscaledTime;
    return session_->ServerTime();
}

int Network::GetPing() const {
    // Adding 0.5 rounds to the nearest millisecond: 41.6 becomes 42, where the cast alone would
    // give 41.
    return session_ ? static_cast<int>(session_->RoundTripMs() + 0.5) : 0;
}

// An override above 0 wins, then the rate of a connected session, then the settings. Setting the
// override to 0 hands the choice back to the other two.
int Network::serializationRate() const {
    if (serializationOverride_ > 0) return serializationOverride_;
    if (session_ && session_->IsConnected() && session_->SendRate() > 0)
        return session_->SendRate();
    return settings_.serializationRate;
}

}  // namespace vx
