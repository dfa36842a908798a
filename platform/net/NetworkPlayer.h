// NetworkPlayer: one player of the current room as the client knows it when asked.
#pragma once

#include <cstdint>
#include <string>

#include "platform/net/NetValue.h"
#include "platform/net/PropertyTable.h"

namespace vx {

struct NetworkPlayer {
    int ID = 0;  // actor number in the room; 0: nobody (the room itself)
    std::string nickname;
    bool isLocal = false;
    bool isMasterClient = false;
    bool isInactive = false;
    PropertyTable customProperties;

    // "'Nick' ", "'Nick' (inactive)", then "(master)"; "#07 " when there is no nickname.
    std::string ToString() const;

    friend bool operator==(const NetworkPlayer& a, const NetworkPlayer& b) { return a.ID == b.ID; }
};

// A player travels as its actor number and is looked up again on arrival.
template <>
struct NetCodec<NetworkPlayer> {
    static constexpr const char* kName = "NetworkPlayer";
    static NetValue To(const NetworkPlayer& p) { return NetValue(net::PlayerRef{p.ID}); }
    static bool From(const NetValue& in, NetworkPlayer& out, const Network* network);
};

}  // namespace vx
