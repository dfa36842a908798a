// ComponentType: what the World knows of one component class: its name, the callbacks it
// overrides, its message handlers and its remote calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "Component.h"
#include "Messages.h"

namespace vx {

class RpcTable;

// The callbacks the World and its subsystems call only on types that override them.
enum class Callback : uint8_t {
    Update,
    FixedUpdate,
    LateUpdate,
    OnGUI,
    OnTriggerEnter,
    OnTriggerStay,
    OnTriggerExit,
    OnCollisionEnter,
    OnCollisionExit,
    OnControllerColliderHit,
    OnConnectedToMaster,
    OnJoinedLobby,
    OnLeftLobby,
    OnReceivedRoomListUpdate,
    OnCreatedRoom,
    OnJoinedRoom,
    OnLeftRoom,
    OnCreateRoomFailed,
    OnJoinRoomFailed,
    OnConnectionFailed,
    OnDisconnected,
    OnPlayerConnected,
    OnPlayerDisconnected,
    OnMasterClientSwitched,
    OnRoomPropertiesChanged,
    OnPlayerPropertiesChanged,
    OnNetworkInstantiate,
    Count
};
inline constexpr std::size_t kCallbackCount = static_cast<std::size_t>(Callback::Count);

constexpr uint64_t CallbackBit(Callback c) {
    return uint64_t{1} << static_cast<unsigned>(c);
}

// Cast answers of one component type, keyed by an address per asked-for class: a small
// open-addressed table, since every lookup by class asks it of nearly every component it passes.
class CastMemo {
public:
    static constexpr std::ptrdiff_t kNoCast = PTRDIFF_MIN;
    // The answer slot for `key`; `fresh` when it was never asked (the slot then holds kNoCast).
    std::ptrdiff_t& Find(const void* key, bool& fresh) {
        if (2 * (used_ + 1) > slots_.size()) Grow();
        Slot* s = Probe(slots_, key);
        fresh = s->key == nullptr;
        if (fresh) {
            s->key = key;
            s->offset = kNoCast;
            ++used_;
        }
        return s->offset;
    }

private:
    struct Slot {
        const void* key = nullptr;
        std::ptrdiff_t offset = kNoCast;
    };
    static Slot* Probe(std::vector<Slot>& slots, const void* key) {
        const size_t mask = slots.size() - 1;
        size_t i = (reinterpret_cast<uintptr_t>(key) * 0x9E3779B97F4A7C15ull) >> 40 & mask;
        while (slots[i].key && slots[i].key != key) i = (i + 1) & mask;
        return &slots[i];
    }
    void Grow() {
        std::vector<Slot> bigger(slots_.empty() ? 16 : 2 * slots_.size());
        for (const Slot& s : slots_)
            if (s.key) *Probe(bigger, s.key) = s;
        slots_ = std::move(bigger);
    }
    std::vector<Slot> slots_;
    size_t used_ = 0;
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    uint64_t callbacks = 0;  // CallbackBit of each overridden callback
    MessageTable messages;
    // The type's remote calls (its static DescribeRpcs); the network layer builds the table
    // the first time it needs it and keeps it here, the one table of the type.
    void (*describeRpcs)(RpcTable&) = nullptr;
    mutable std::shared_ptr<const RpcTable> rpcs;
    // What dynamic_cast to each asked-for class gave on an object of exactly this type: the
    // byte offset to add, or kNoCast. A failed cast walks the class tree comparing names, and
    // every lookup by type asks it of nearly every component it passes.
    static constexpr std::ptrdiff_t kNoCast = CastMemo::kNoCast;
    mutable CastMemo casts;

    bool Overrides(Callback c) const { return (callbacks & CallbackBit(c)) != 0; }
};

namespace detail {
// `&T::Update` names Component::Update exactly when T does not override it.
#define VX_OVERRIDES(name)                                              \
    (std::is_same_v<decltype(&T::name), decltype(&Component::name)> ? 0 \
                                                                    : CallbackBit(Callback::name))
template <class T>
constexpr uint64_t CallbackMask() {
    return VX_OVERRIDES(Update) | VX_OVERRIDES(FixedUpdate) | VX_OVERRIDES(LateUpdate) |
           VX_OVERRIDES(OnGUI) | VX_OVERRIDES(OnTriggerEnter) | VX_OVERRIDES(OnTriggerStay) |
           VX_OVERRIDES(OnTriggerExit) | VX_OVERRIDES(OnCollisionEnter) |
           VX_OVERRIDES(OnCollisionExit) | VX_OVERRIDES(OnControllerColliderHit) |
           VX_OVERRIDES(OnConnectedToMaster) | VX_OVERRIDES(OnJoinedLobby) |
           VX_OVERRIDES(OnLeftLobby) | VX_OVERRIDES(OnReceivedRoomListUpdate) |
           VX_OVERRIDES(OnCreatedRoom) | VX_OVERRIDES(OnJoinedRoom) | VX_OVERRIDES(OnLeftRoom) |
           VX_OVERRIDES(OnCreateRoomFailed) | VX_OVERRIDES(OnJoinRoomFailed) |
           VX_OVERRIDES(OnConnectionFailed) | VX_OVERRIDES(OnDisconnected) |
           VX_OVERRIDES(OnPlayerConnected) | VX_OVERRIDES(OnPlayerDisconnected) |
           VX_OVERRIDES(OnMasterClientSwitched) | VX_OVERRIDES(OnRoomPropertiesChanged) |
           VX_OVERRIDES(OnPlayerPropertiesChanged) | VX_OVERRIDES(OnNetworkInstantiate);
}
#undef VX_OVERRIDES

template <class T>
concept HasMessages = requires(MessageTable& t) {
    T::DescribeMessages(t);
};

template <class T>
concept HasRpcs = requires(RpcTable& t) {
    T::DescribeRpcs(t);
};

std::string Demangle(const char* mangled);

// One address per class, a cheap key for ComponentType::casts.
template <class T>
inline constexpr char kCastKey = 0;
}  // namespace detail

// dynamic_cast<T*>(c), answered from the component type's memory after the first time.
template <class T>
T* ComponentCast(Component* c) {
    if (!c) return nullptr;
    const ComponentType* type = c->TypeIfKnown();
    // An object whose class is not the one its type names (none today) is cast the long way.
    if (!type || typeid(*c) != type->type) return dynamic_cast<T*>(c);
    bool fresh = false;
    std::ptrdiff_t& offset = type->casts.Find(&detail::kCastKey<T>, fresh);
    char* base = reinterpret_cast<char*>(c);
    if (fresh)
        if (T* t = dynamic_cast<T*>(c)) offset = reinterpret_cast<char*>(t) - base;
    if (offset == ComponentType::kNoCast) return nullptr;
    return reinterpret_cast<T*>(base + offset);
}

template <class T>
ComponentType MakeComponentType(std::string name = {}) {
    ComponentType t;
    t.name = name.empty() ? detail::Demangle(typeid(T).name()) : std::move(name);
    t.type = typeid(T);
    t.callbacks = detail::CallbackMask<T>();
    if constexpr (detail::HasMessages<T>) T::DescribeMessages(t.messages);
    if constexpr (detail::HasRpcs<T>)
        t.describeRpcs = [](RpcTable& table) { T::DescribeRpcs(table); };
    return t;
}

}  // namespace vx
