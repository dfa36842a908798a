// Every limit and knob of the room service, with the defaults it runs with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/protocol/Regions.h"
#include "net/protocol/WireLimits.h"
#include "net/transport/HandshakeGuard.h"

namespace vx::net {

struct ServiceSettings {
    std::vector<std::string> gameVersions;                   // accepted on hello; empty accepts any
    std::vector<std::uint8_t> regions = KnownRegionCodes();  // eu us asia jp au ru
    std::size_t maxConnections = 10000;
    std::size_t maxRoomsPerRegion = 5000;
    std::size_t maxActorsPerRoom = 32;   // a room asking for 0 or more gets this
    std::size_t maxCachedEvents = 2000;  // buffered calls and instantiations per room
    // Bytes one sender may make the service receive, hold or send.
    double bytesPerSecond = 64 * 1024;                // received per connection, sustained
    double byteBurst = 256 * 1024;                    // received per connection, bursts
    std::size_t maxCachedBytesPerRoom = 4 << 20;      // a room's buffered calls and objects
    std::size_t maxCachedBytesPerActor = 1 << 20;     // one actor's share of a room's cache
    std::size_t maxCachedBytesTotal = 256 << 20;      // every room's; past it buffering is refused
    std::size_t maxQueuedBytesPerReceiver = 4 << 20;  // unsent or unacknowledged; past it: dropped
    std::size_t maxRoomsPerConnection = 4;            // rooms a connection made that still exist
    std::size_t maxLobbyBytesPerRoom = 1024;          // lobby-visible properties of one room
    std::size_t maxPropertyBytes = 16 * 1024;         // one property table, a room's or a player's
    std::size_t roomListPageBytes = 64 * 1024;        // one room-list message at most
    double roomListRequestInterval = 1.0;  // seconds between room lists one connection asks for

    double messagesPerSecond = 200;      // per connection, sustained
    double messageBurst = 400;           // per connection, short bursts
    double floodKickFactor = 4;          // dropped in one second above rate x this: disconnect
    std::size_t maxViolations = 8;       // malformed, replayed or unknown packets before disconnect
    std::uint8_t sendRate = 10;          // observed-state streams per second, told to clients
    double roomListInterval = 1.0;       // seconds between pushed room-list changes
    double helloTimeout = 10.0;          // seconds a connection may stay silent before hello
    std::size_t logLinesPerSecond = 20;  // per kind of connection line; the rest are counted
    std::int32_t maxPlayerTtlMs = 300000;
    std::int32_t viewIdsPerActor = 1000;   // actor n owns view ids n*this .. n*this+this-1
    std::string passwordKey = "Password";  // room property held back as the room's password
    std::size_t maxEventsPerUpdate = 256;  // transport events handled before a flush: ENet's read
    // The send tick: relayed messages wait for it and leave as one datagram per
    // recipient. 20 Hz: players stream states at 10, so a recipient in a room of 8
    // gets three or four messages a tick for 25 ms of waiting on average (50 at
    // worst: no state waits for a second tick), small beside the eighth of a second
    // a copy takes to close on each state. 30 Hz waits 8 ms less on average but
    // sends each player 28 datagrams a second instead of 20, and a core then holds
    // about a quarter fewer players; the datagram, not the byte, is what a busy
    // service and a phone's radio pay for. Direct replies (pong, refusals, joins)
    // do not wait. 0: every update.
    double flushInterval = 1.0 / 20;
    // The tick's slots one update sends at most (0: every slot due). A service that fell
    // behind sends one slot a pass and reads between them, rather than leaving its socket
    // unread for the whole backlog of slots; a slot waits at most one round.
    std::size_t slotsPerUpdate = 0;
    // With rooms on several lanes: the packets or sessions in one pass before the lanes run
    // on threads of their own; fewer run one after the other, as waking threads costs more.
    std::size_t lanePassMinWork = 64;
    std::size_t packetTargetBytes = 900;  // packing stops past this; a packet stays under the MTU
    WireLimits wire;                      // what a received packet may hold
    HandshakeLimits handshake;            // cookies and half-open limits, per UDP port
};

}  // namespace vx::net
