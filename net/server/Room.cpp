// Room rules: who may join, who is master, what is cached and who receives what.
#include "net/server/Room.h"

#include <algorithm>
#include <optional>

#include "net/protocol/LimitCheck.h"
#include "net/protocol/PropertyUpdate.h"

namespace vx::net {
namespace {

// Compares without an early exit so timing tells nothing about the secret.
bool SameSecret(const std::string& given, const std::string& secret) {
    if (given.size() != secret.size()) return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < given.size(); ++i)
        diff |= static_cast<unsigned char>(given[i] ^ secret[i]);
    return diff == 0;
}

// A lobby property's share of a room-list entry.
std::size_t PropertyBytes(const std::string& key, const Value& value) {
    return key.size() + EncodedValueBytes(value) + 16;  // and its table
}

bool Counted(const std::string& key, const std::vector<std::string>* keys) {
    // Without a key list the whole table counts; with an empty list nothing does.
    return !keys || std::find(keys->begin(), keys->end(), key) != keys->end();
}

// Bytes of a table's entries (only those under keys, when given).
std::size_t TableBytes(const PropertyTable& table, const std::vector<std::string>* keys) {
    std::size_t bytes = 0;
    for (const auto& p : table)
        if (Counted(p.key, keys)) bytes += PropertyBytes(p.key, p.value);
    return bytes;
}

// The same once p is written (a null value removes its key).
std::size_t BytesAfter(const PropertyTable& table, const Property& p,
                       const std::vector<std::string>* keys = nullptr) {
    std::size_t bytes = TableBytes(table, keys);
    if (!Counted(p.key, keys)) return bytes;
    // The old entry is already part of the sum, so the subtraction cannot go below zero. With 100
    // bytes in the table and an old entry of 30, a new entry of 45 gives 115 and a null value
    // gives 70.
    if (const Value* old = FindProperty(table, p.key)) bytes -= PropertyBytes(p.key, *old);
    return p.value.IsNull() ? bytes : bytes + PropertyBytes(p.key, p.value);
}

}  // namespace

Room::Room(RoomContext& ctx, std::string name, const RoomOptions& options)
    : ctx_(ctx),
      name_(std::move(name)),
      password_(options.password),
      lobbyKeys_(options.lobbyKeys),
      open_(options.open),
      visible_(options.visible),
      cleanupOnLeave_(options.cleanupCacheOnLeave) {
    const auto& s = ctx_.Settings();
    // maxPlayers_ is a single byte, so the cap stops at 255. A request of 0 means as many as the
    // settings permit: with a setting of 100, 0 becomes 100 and 20 stays 20.
    const auto cap = std::min<std::size_t>(s.maxActorsPerRoom, 255);
    maxPlayers_ = static_cast<std::uint8_t>(
        options.maxPlayers == 0 ? cap : std::min<std::size_t>(options.maxPlayers, cap));
    // A negative time becomes 0, and with 0 Leave removes actors at once instead of keeping them
    // inactive.
    playerTtlMs_ = std::clamp(options.playerTtlMs, 0, s.maxPlayerTtlMs);
    for (const auto& p : options.properties) {
        // The password never sits among the properties every client can read.
        if (p.key == s.passwordKey) {
            // A password given in the options wins over one given as a property. The key is kept
            // out of the table in both cases.
            if (auto pw = p.value.Get<std::string>(); pw && password_.empty()) password_ = *pw;
            continue;
        }
        SetProperty(properties_, p.key, p.value);
    }
}

RoomInfo Room::Info() const {
    RoomInfo info;
    info.name = name_;
    info.playerCount = static_cast<std::uint8_t>(std::min<std::size_t>(actors_.size(), 255));
    info.maxPlayers = maxPlayers_;
    info.open = open_;
    info.hasPassword = !password_.empty();
    // A lobby key with no value in the table is left out of the entry.
    for (const auto& key : lobbyKeys_)
        if (auto v = FindProperty(properties_, key)) info.properties.push_back({key, *v});
    return info;
}

std::vector<std::string> Room::Nicknames() const {
    std::vector<std::string> out;
    for (const auto& [number, actor] : actors_) out.push_back(actor.nickname);
    return out;
}

std::size_t Room::LobbyBytes() const {
    return TableBytes(properties_, &lobbyKeys_);
}

std::size_t Room::PropertyBytesTotal() const {
    return TableBytes(properties_, nullptr);
}

const RoomActor* Room::FindActor(std::int32_t number) const {
    auto it = actors_.find(number);
    return it == actors_.end() ? nullptr : &it->second;
}

// The gate for acting in the room or being sent something: nullptr for an unknown number and also
// for an inactive actor, whose peer is kNoPeer. FindActor, by contrast, returns inactive actors
// too.
RoomActor* Room::Active(std::int32_t number) {
    auto it = actors_.find(number);
    return it == actors_.end() || it->second.inactive ? nullptr : &it->second;
}

Refusal Room::CanJoin(const std::string& password) const {
    if (!open_) return Refusal::RoomClosed;
    // Inactive actors are still in the map, so they hold their seats until they expire.
    if (actors_.size() >= maxPlayers_) return Refusal::RoomFull;
    if (!password_.empty() && !SameSecret(password, password_)) return Refusal::WrongPassword;
    return Refusal::None;
}

PlayerInfo Room::InfoOf(const RoomActor& a) const {
    return {a.number, a.nickname, a.inactive, a.properties};
}

void Room::SendTo(std::int32_t actor, Channel ch, const Message& m) {
    auto* a = Active(actor);
    if (a) ctx_.Send(a->peer, ch, m);
}

// Rebuilds the array when recipientsStale_ is set. Code that adds or removes an actor, or changes
// its peer or inactive flag, must set that flag before the next send, or messages go to the wrong
// set of peers.
const std::vector<Room::Recipient>& Room::Recipients() {
    if (recipientsStale_) {
        recipientsStale_ = false;
        recipients_.clear();
        for (const auto& [n, a] : actors_)
            if (!a.inactive) recipients_.push_back({n, a.peer});
    }
    return recipients_;
}

void Room::SendToAll(Channel ch, const Message& m, std::int32_t except) {
    // Encoded on the first recipient, and only once for all of them.
    std::optional<EncodedMessage> encoded;
    for (const auto& r : Recipients()) {
        // Actor numbers start at 1, so the default except of 0 skips nobody.
        if (r.number == except) continue;
        if (!encoded) encoded = ctx_.Encode(m);
        ctx_.SendEncoded(r.peer, ch, *encoded);
    }
}

void Room::RefuseTo(std::int32_t actor, std::uint8_t op, Refusal code) {
    if (auto* a = Active(actor)) ctx_.Refuse(a->peer, op, code);
}

void Room::SendJoined(RoomActor& a, bool created, bool rejoined) {
    RoomJoined j;
    j.name = name_;
    j.actor = a.number;
    j.master = master_;
    j.created = created;
    j.rejoined = rejoined;
    j.maxPlayers = maxPlayers_;
    j.open = open_;
    j.visible = visible_;
    j.hasPassword = !password_.empty();
    j.token = a.token;
    j.lobbyKeys = lobbyKeys_;
    j.properties = properties_;
    // The list includes the joiner, stored before this call, and inactive actors, marked as such.
    // The snapshot is sent ahead of the cached messages so that the client knows the room and its
    // players before it replays them.
    for (const auto& [n, other] : actors_) j.players.push_back(InfoOf(other));
    ctx_.Send(a.peer, Channel::Reliable, j);
    // A late joiner replays what was buffered, in the order it happened.
    for (const auto& e : cache_.Entries()) ctx_.Send(a.peer, Channel::Reliable, e.message);
}

// Makes no checks of its own; CanJoin holds them and has to be asked first. The joiner gets its
// snapshot before the others hear of it.
std::int32_t Room::Join(PeerId peer, const std::string& nickname, bool created) {
    RoomActor a;
    // Numbers count up and are not handed out again in this room, so a newcomer does not inherit
    // the view id range of someone who left.
    a.number = nextActor_++;
    a.peer = peer;
    a.nickname = nickname;
    a.token = ctx_.NewToken();
    auto& stored = actors_[a.number] = std::move(a);
    recipientsStale_ = true;
    const bool newMaster = master_ == 0;
    // Set before SendJoined, so the first actor's snapshot already names it as master.
    if (newMaster) master_ = stored.number;
    SendJoined(stored, created, false);
    SendToAll(Channel::Reliable, PlayerJoined{InfoOf(stored)}, stored.number);
    lobbyDirty = true;
    return stored.number;
}

Refusal Room::Rejoin(PeerId peer, std::int32_t actor, const std::string& token) {
    auto it = actors_.find(actor);
    // An unknown number, an actor that is still active and a wrong token all get the same refusal,
    // which does not tell the caller which it was. The room's open flag, password and player limit
    // are not consulted, as the actor still holds its seat.
    if (it == actors_.end() || !it->second.inactive || !SameSecret(token, it->second.token))
        return Refusal::RejoinRefused;
    auto& a = it->second;
    a.inactive = false;
    a.peer = peer;
    recipientsStale_ = true;
    // No master is left when the active actors have all gone, so the first to return takes the
    // role.
    if (master_ == 0) master_ = a.number;
    SendJoined(a, false, true);
    SendToAll(Channel::Reliable, PlayerJoined{InfoOf(a)}, a.number);
    return Refusal::None;
}

// Keeps a master that is still active and otherwise picks the lowest active number: with 2
// inactive and 3 and 5 active, 3 takes over. Call it after the leaver has been marked inactive or
// erased, or the leaver still counts as active. With nobody active master_ stays 0 until a Join or
// Rejoin.
void Room::PickMasterIfNeeded() {
    if (master_ != 0 && Active(master_)) return;
    master_ = 0;
    for (const auto& [n, a] : actors_)  // ordered map: the lowest number first
        if (!a.inactive) {
            master_ = n;
            break;
        }
    // The 0 stands where a handover by a master carries that actor's number.
    if (master_ != 0) SendToAll(Channel::Reliable, SetMaster{0, master_});
}

void Room::RemoveObjectsOf(std::int32_t actor) {
    std::vector<std::int32_t> gone;
    // Scene objects outlive the actor that made them. The ids are gathered first because erasing
    // inside this loop would invalidate its iterator.
    for (const auto& [id, obj] : objects_)
        if (obj.owner == actor && !obj.sceneObject) gone.push_back(id);
    for (auto id : gone) {
        // The views must go first, since their list is part of the object erased next.
        for (auto v : objects_[id].viewIds) viewToObject_.erase(v);
        objects_.erase(id);
        SendToAll(Channel::Reliable, Destroy{0, id}, actor);
    }
}

void Room::Leave(std::int32_t actor, bool becomeInactive) {
    auto it = actors_.find(actor);
    if (it == actors_.end()) return;
    auto& a = it->second;
    if (becomeInactive && playerTtlMs_ > 0) {
        a.inactive = true;
        a.peer = kNoPeer;
        recipientsStale_ = true;
        // The setting is in milliseconds and the room's clock in seconds: 30000 keeps the seat for
        // 30 seconds.
        a.inactiveUntil = ctx_.Now() + playerTtlMs_ / 1000.0;
        SendToAll(Channel::Reliable, PlayerLeft{actor, true});
        PickMasterIfNeeded();
        return;
    }
    if (cleanupOnLeave_) {
        // Later joiners would otherwise replay the calls and objects of an actor that is gone.
        // Scene objects are cached under owner 0, so they stay.
        cache_.RemoveActor(actor);
        RemoveObjectsOf(actor);
    }
    // Erased before the notice and the choice of a master, so the leaver neither receives the one
    // nor is picked by the other.
    actors_.erase(it);
    recipientsStale_ = true;
    SendToAll(Channel::Reliable, PlayerLeft{actor, false});
    PickMasterIfNeeded();
    lobbyDirty = true;
}

void Room::Expire(double now) {
    std::vector<std::int32_t> due;
    // Leave erases from actors_, so the numbers that are due are collected before it is called.
    // Passing false makes the removal final.
    for (const auto& [n, a] : actors_)
        if (a.inactive && now >= a.inactiveUntil) due.push_back(n);
    for (auto n : due) Leave(n, false);
}

void Room::Handle(std::int32_t actor, const SetRoomProperty& m) {
    const auto& key = m.property.key;
    // Handled before the general write, so the new password is neither stored in the table nor
    // relayed to the other actors.
    if (key == ctx_.Settings().passwordKey) {
        auto pw = m.property.value.Get<std::string>();
        // A value that is not a string, null included, clears the password.
        password_ = pw ? *pw : std::string();
        // The lobby entry shows whether the room has a password.
        lobbyDirty = true;
        return;
    }
    WriteRoomProperty(actor, OpCodeOf<SetRoomProperty>(), m.property);
}

void Room::Handle(std::int32_t actor, const SetPlayerProperty& m) {
    auto* a = Active(actor);
    if (!a) return;
    // Nobody writes another actor's table, whatever the request names.
    if (m.actor != actor) {
        RefuseTo(actor, OpCodeOf<SetPlayerProperty>(), Refusal::NotYourProperty);
        return;
    }
    WritePlayerProperty(*a, OpCodeOf<SetPlayerProperty>(), m.property);
}

void Room::Handle(std::int32_t actor, const AddToProperty& m) {
    const auto op = OpCodeOf<AddToProperty>();
    PropertyTable* table = TableFor(actor, m.actor, m.key, op);
    if (!table) return;
    Value sum;
    // Works from the value stored at this moment, not from one the client last saw. When
    // AddedValue gives a reason to refuse, the table stays as it was.
    if (auto why = AddedValue(FindProperty(*table, m.key), m.delta, sum); why != Refusal::None) {
        RefuseTo(actor, op, why);
        return;
    }
    Write(actor, m.actor, op, {m.key, std::move(sum)});
}

void Room::Handle(std::int32_t actor, const SetPropertyIfEqual& m) {
    const auto op = OpCodeOf<SetPropertyIfEqual>();
    PropertyTable* table = TableFor(actor, m.actor, m.property.key, op);
    if (!table) return;
    // The comparison uses the stored value at the time of handling, so a sender working from an
    // outdated one gets ValueChanged and nothing is written.
    if (!HoldsExpected(FindProperty(*table, m.property.key), m.expected)) {
        RefuseTo(actor, op, Refusal::ValueChanged);
        return;
    }
    Write(actor, m.actor, op, m.property);
}

PropertyTable* Room::TableFor(std::int32_t actor, std::int32_t target, const std::string& key,
                              std::uint8_t op) {
    auto* a = Active(actor);
    // An inactive or unknown actor has no connection to refuse to, so this nullptr comes without a
    // message.
    if (!a) return nullptr;
    if (target == 0) {
        // The password is held apart from the table; only a plain write changes it.
        if (key == ctx_.Settings().passwordKey) {
            RefuseTo(actor, op, Refusal::InvalidArgument);
            return nullptr;
        }
        return &properties_;
    }
    if (target != actor) {
        RefuseTo(actor, op, Refusal::NotYourProperty);
        return nullptr;
    }
    return &a->properties;
}

void Room::Write(std::int32_t actor, std::int32_t target, std::uint8_t op, const Property& p) {
    // TableFor must have passed the target first. A target other than 0 is then the actor itself,
    // which is why the sender's own table is the one written.
    if (target == 0)
        WriteRoomProperty(actor, op, p);
    else if (auto* a = Active(actor))
        WritePlayerProperty(*a, op, p);
}

void Room::WriteRoomProperty(std::int32_t actor, std::uint8_t op, const Property& p) {
    // The count limit applies to new keys. With a limit of 64 and 64 entries, another key is
    // refused, while overwriting or removing an existing one still passes.
    if (!FindProperty(properties_, p.key) && !p.value.IsNull() &&
        properties_.size() >= ctx_.Settings().wire.maxProperties) {
        RefuseTo(actor, op, Refusal::InvalidArgument);
        return;
    }
    // Every joiner is sent the table, every lobby client the lobby part of it.
    const auto& s = ctx_.Settings();
    // Both sizes are those the table would have after the write, so a refusal leaves it untouched.
    if (BytesAfter(properties_, p) > s.maxPropertyBytes ||
        BytesAfter(properties_, p, &lobbyKeys_) > s.maxLobbyBytesPerRoom) {
        RefuseTo(actor, op, Refusal::InvalidArgument);
        return;
    }
    // Other keys do not show in the lobby, so changing them needs no new room list.
    if (Counted(p.key, &lobbyKeys_)) lobbyDirty = true;
    SetProperty(properties_, p.key, p.value);
    // Goes back to the sender as well, which learns from it that the write was accepted.
    SendToAll(Channel::Reliable, SetRoomProperty{actor, p});
}

void Room::WritePlayerProperty(RoomActor& a, std::uint8_t op, const Property& p) {
    // The same count and size limits as for the room's table, applied to this actor's own. There
    // is no lobby share to check.
    if ((!FindProperty(a.properties, p.key) && !p.value.IsNull() &&
         a.properties.size() >= ctx_.Settings().wire.maxProperties) ||
        BytesAfter(a.properties, p) > ctx_.Settings().maxPropertyBytes) {
        RefuseTo(a.number, op, Refusal::InvalidArgument);
        return;
    }
    SetProperty(a.properties, p.key, p.value);
    SendToAll(Channel::Reliable, SetPlayerProperty{a.number, a.number, p});
}

void Room::Handle(std::int32_t actor, const SetNickname& m) {
    auto* a = Active(actor);
    if (!a) return;
    a->nickname = m.nickname;
    SendToAll(Channel::Reliable, SetNickname{actor, m.nickname});
}

void Room::Handle(std::int32_t actor, const SetMaster& m) {
    if (actor != master_) {
        RefuseTo(actor, OpCodeOf<SetMaster>(), Refusal::NotOwner);
        return;
    }
    // An inactive actor cannot be made master, as it has no connection to act through.
    if (!Active(m.actor)) {
        RefuseTo(actor, OpCodeOf<SetMaster>(), Refusal::UnknownActor);
        return;
    }
    master_ = m.actor;
    SendToAll(Channel::Reliable, SetMaster{actor, master_});
}

void Room::Handle(std::int32_t actor, const SetRoomFlags& m) {
    // Closing, hiding or shrinking the room decides who else may play: the master's call.
    if (actor != master_) {
        RefuseTo(actor, OpCodeOf<SetRoomFlags>(), Refusal::NotOwner);
        return;
    }
    // A field the request leaves unset keeps its present value.
    if (m.open) open_ = *m.open;
    if (m.visible) visible_ = *m.visible;
    if (m.maxPlayers) {
        const auto cap = std::min<std::size_t>(ctx_.Settings().maxActorsPerRoom, 255);
        // Lowering the limit removes nobody. With 5 actors and a new limit of 4, CanJoin answers
        // RoomFull until 3 are left.
        maxPlayers_ = static_cast<std::uint8_t>(
            *m.maxPlayers == 0 ? cap : std::min<std::size_t>(*m.maxPlayers, cap));
    }
    lobbyDirty = true;
    // Announces the resulting values of all three flags, not just those in the request, with 0
    // already replaced by the real limit.
    SetRoomFlags now{open_, visible_, maxPlayers_};
    SendToAll(Channel::Reliable, now);
}

// The refusal goes to actor while the bytes are charged to owner; the two differ for scene
// objects, which count under 0. The room's own limits are tested before the total across rooms.
// Landing exactly on a byte limit still fits.
bool Room::CacheHasRoom(std::int32_t actor, std::int32_t owner, std::uint8_t op,
                        std::size_t bytes) {
    const auto& s = ctx_.Settings();
    Refusal why = Refusal::None;
    // Counted in bytes too: a late joiner is sent all of it at once.
    if (cache_.Size() >= s.maxCachedEvents || cache_.Bytes() + bytes > s.maxCachedBytesPerRoom ||
        cache_.BytesOf(owner) + bytes > s.maxCachedBytesPerActor)
        why = Refusal::CacheFull;
    else if (ctx_.CachedBytesTotal() + bytes > s.maxCachedBytesTotal)
        why = Refusal::OutOfMemory;
    if (why == Refusal::None) return true;
    RefuseTo(actor, op, why);
    return false;
}

void Room::Handle(std::int32_t actor, const Rpc& m) {
    Rpc out = m;
    // Sender and time are stamped here, over whatever the client filled in.
    out.sender = actor;
    out.serverTime = ctx_.Now();
    const bool bufferable = m.target == RpcTarget::All || m.target == RpcTarget::Others ||
                            m.target == RpcTarget::AllViaServer;
    // A call meant for the master or for one actor cannot be buffered, because the cache is
    // replayed to whoever joins later.
    if (m.buffered && !bufferable) {
        RefuseTo(actor, OpCodeOf<Rpc>(), Refusal::InvalidArgument);
        return;
    }
    if (m.buffered) {
        // Measured after stamping, since the stamped copy is what a late joiner is sent.
        const std::size_t bytes = EncodedBytes(out);
        if (!CacheHasRoom(actor, actor, OpCodeOf<Rpc>(), bytes)) return;
        // Filed under both the actor and the view, so it goes when the actor's cache is cleaned up
        // or when the view's object is destroyed.
        cache_.Add(actor, {m.viewId}, out, bytes);
    }
    ++relayed;
    // "All" runs on the sender at once; only the server-ordered variant echoes.
    switch (m.target) {
        case RpcTarget::All:
        case RpcTarget::Others:
            SendToAll(Channel::Reliable, out, actor);
            break;
        case RpcTarget::AllViaServer:
            SendToAll(Channel::Reliable, out);
            break;
        case RpcTarget::MasterClient:
            // A master calling itself gets nothing back, and SendTo drops the call when there is
            // no active master.
            if (master_ != actor) SendTo(master_, Channel::Reliable, out);
            break;
        case RpcTarget::Actor:
            if (!Active(m.targetActor)) {
                RefuseTo(actor, OpCodeOf<Rpc>(), Refusal::UnknownActor);
                return;
            }
            if (m.targetActor != actor) SendTo(m.targetActor, Channel::Reliable, out);
            break;
    }
}

bool Room::ViewIdAllowed(std::int32_t actor, std::int32_t id, bool sceneObject) const {
    const std::int64_t per = ctx_.Settings().viewIdsPerActor;
    const std::int64_t owner = sceneObject ? 0 : actor;
    // Each actor owns a block of ids, and block 0 is for scene objects. With 1000 ids per actor,
    // actor 2 may use 2001 to 2999 and scene objects 1 to 999. The 64-bit product cannot overflow
    // for large actor numbers.
    return id > owner * per && id < (owner + 1) * per;
}

void Room::Handle(std::int32_t actor, const Instantiate& m) {
    const auto op = OpCodeOf<Instantiate>();
    if (m.sceneObject && actor != master_) {
        RefuseTo(actor, op, Refusal::NotOwner);
        return;
    }
    if (m.viewIds.empty()) {
        RefuseTo(actor, op, Refusal::InvalidViewId);
        return;
    }
    for (auto id : m.viewIds) {
        if (!ViewIdAllowed(actor, id, m.sceneObject)) {
            RefuseTo(actor, op, Refusal::InvalidViewId);
            return;
        }
        // Catches ids held by a living object and ids repeated within this request. The whole list
        // is checked before anything is stored, so a refusal leaves no half-registered object.
        if (viewToObject_.count(id) || std::count(m.viewIds.begin(), m.viewIds.end(), id) > 1) {
            RefuseTo(actor, op, Refusal::ViewIdInUse);
            return;
        }
    }
    Instantiate out = m;
    out.sender = actor;
    out.serverTime = ctx_.Now();
    // Charged to the room instead of the master, so the entry survives when that master leaves.
    const std::int32_t owner = m.sceneObject ? 0 : actor;
    const std::size_t bytes = EncodedBytes(out);
    if (!CacheHasRoom(actor, owner, op, bytes)) return;
    // The first view id names the object, and viewToObject_ leads there from each of its views.
    const std::int32_t key = m.viewIds.front();
    objects_[key] = RoomObject{actor, m.sceneObject, m.viewIds};
    for (auto id : m.viewIds) viewToObject_[id] = key;
    cache_.Add(owner, m.viewIds, out, bytes);
    ++relayed;
    SendToAll(Channel::Reliable, out, actor);
}

void Room::Handle(std::int32_t actor, const Destroy& m) {
    const auto op = OpCodeOf<Destroy>();
    auto vit = viewToObject_.find(m.viewId);
    if (vit == viewToObject_.end()) {
        RefuseTo(actor, op, Refusal::InvalidViewId);
        return;
    }
    const std::int32_t key = vit->second;
    // A copy, because the view ids are still needed while the object is being taken apart.
    const RoomObject obj = objects_[key];
    const bool mayDestroy = actor == master_ || (!obj.sceneObject && actor == obj.owner);
    if (!mayDestroy) {
        RefuseTo(actor, op, Refusal::NotOwner);
        return;
    }
    // Without this a late joiner would be sent the object and its buffered calls after it was
    // destroyed.
    cache_.RemoveViews(obj.viewIds);
    for (auto id : obj.viewIds) viewToObject_.erase(id);
    objects_.erase(key);
    ++relayed;
    // Names the object by its first view id, whichever view was asked for: with views 2001 and
    // 2002, a request for 2002 is announced as 2001.
    SendToAll(Channel::Reliable, Destroy{actor, key}, actor);
}

// Taken by value so it can be stamped in place. State is not cached, so a late joiner has to wait
// for the next update.
void Room::Handle(std::int32_t actor, State m) {
    m.sender = actor;
    m.serverTime = ctx_.Now();
    ++relayed;
    SendToAll(Channel::Unreliable, m, actor);
}

}  // namespace vx::net
