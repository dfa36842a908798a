// Every limit and knob of the room service, with the defaults it runs with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/protocol/Regions.h"
#include "net/protocol/WireLimits.h"

namespace vx::net {

struct ServiceSettings {
    std::vector<std::string> gameVersions;                   // accepted on hello; empty accepts any
    std::vector<std::uint8_t> regions = KnownRegionCodes();  // eu us asia jp au ru
    std::size_t maxConnections = 10000;
    std::size_t maxRoomsPerRegion = 5000;
    std::size_t maxActorsPerRoom = 32;   // a room asking for 0 or more gets this
    std::size_t maxCachedEvents = 2000;  // buffered calls and instantiations per room
    double messagesPerSecond = 200;      // per connection, sustained
    double messageBurst = 400;           // per connection, short bursts
    double floodKickFactor = 4;          // dropped in one second above rate x this: disconnect
    std::size_t maxViolations = 8;       // malformed, replayed or unknown packets before disconnect
    std::uint8_t sendRate = 10;          // observed-state streams per second, told to clients
    double roomListInterval = 1.0;       // seconds between pushed room-list changes
    double helloTimeout = 10.0;          // seconds a connection may stay silent before hello
    std::int32_t maxPlayerTtlMs = 300000;
    std::int32_t viewIdsPerActor = 1000;   // actor n owns view ids n*this .. n*this+this-1
    std::string passwordKey = "Password";  // room property held back as the room's password
    std::size_t maxEventsPerUpdate = 256;  // transport events handled before a flush: ENet's read
    // The send tick: relayed messages wait for it and leave as one datagram per
    // recipient. 30 Hz: clients send at 30 and stream states at 10, so a tick
    // carries two or three states per recipient at a cost of 16 ms on average (33
    // at worst), small beside the 100 ms a client interpolates states over.
    // Direct replies (pong, refusals, joins) do not wait. 0: every update.
    double flushInterval = 1.0 / 30;
    std::size_t packetTargetBytes = 900;  // packing stops past this; a packet stays under the MTU
    std::optional<std::uint64_t> seed;    // rejoin tokens; unset: from the system
    WireLimits wire;                      // what a received packet may hold
};

}  // namespace vx::net
