// Encodes messages into one wire packet.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "net/protocol/Messages.h"

namespace vx::net {

class PacketWriter {
public:
    static std::vector<std::uint8_t> Encode(std::uint32_t seq, std::span<const Message> messages);
    static std::vector<std::uint8_t> Encode(std::uint32_t seq, const Message& message) {
        return Encode(seq, std::span<const Message>(&message, 1));
    }
    // Packs messages from the front until the packet passes targetBytes (at
    // least one message); consumed says how many went in.
    static std::vector<std::uint8_t> EncodeUpTo(std::uint32_t seq,
                                                std::span<const Message> messages,
                                                std::size_t targetBytes, std::size_t& consumed);

private:
    // States only, as a packet of states (CompactPacket.h).
    static std::vector<std::uint8_t> EncodeStates(std::uint32_t seq,
                                                  std::span<const Message> messages,
                                                  std::size_t targetBytes, std::size_t& consumed);
    // Calls and property writes only, as a packet of records (CompactPacket.h).
    static std::vector<std::uint8_t> EncodeCalls(std::uint32_t seq,
                                                 std::span<const Message> messages,
                                                 std::size_t targetBytes, std::size_t& consumed);
};

}  // namespace vx::net
