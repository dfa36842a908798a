// The one table of sizes and counts a received packet must stay within.
#pragma once

#include <cstddef>

namespace vx::net {

// Checked by the packet reader before anything acts on a packet. The service
// and the client each hold their own copy, so both are settings.
struct WireLimits {
    std::size_t maxPacketBytes = 16 * 1024;  // one received buffer
    std::size_t maxMessagesPerPacket = 128;
    std::size_t maxNameBytes = 128;     // room names, keys, methods, template paths, versions
    std::size_t maxStringBytes = 1024;  // string values, nicknames, tokens, refusal texts
    std::size_t maxValuesPerList =
        64;                         // call arguments, state values, instantiation data, array items
    std::size_t maxValueDepth = 4;  // arrays inside arrays
    std::size_t maxProperties = 64;  // entries of one property table
    std::size_t maxLobbyKeys = 32;
    std::size_t maxRoomsPerList = 2000;
    std::size_t maxPlayersPerRoom = 255;
    std::size_t maxViewIdsPerObject = 16;
    std::size_t maxTables = 100000;  // FlatBuffers verifier budget
};

// What a client accepts from the service: room lists and joins can be large.
inline WireLimits ClientWireLimits() {
    WireLimits l;
    l.maxPacketBytes = 4 * 1024 * 1024;
    l.maxMessagesPerPacket = 100000;
    return l;
}

}  // namespace vx::net
