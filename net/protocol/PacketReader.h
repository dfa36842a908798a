// Verifies a received buffer against the wire limits and decodes its messages.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "net/protocol/Messages.h"
#include "net/protocol/WireLimits.h"

namespace vx::net {

enum class ReadError : std::uint8_t {
    None = 0,
    TooLarge,   // more bytes than maxPacketBytes
    Malformed,  // not a packet of our schema, or fails the FlatBuffers verifier
    OverLimit,  // well-formed but a size, count or string length is over its limit
    UnknownBody,
};

struct ReadResult {
    ReadError error = ReadError::None;
    std::string detail;
    std::uint32_t seq = 0;
    std::vector<Message> messages;

    bool Ok() const { return error == ReadError::None; }
};

class PacketReader {
public:
    // Nothing of the buffer is decoded until it has passed the verifier; any
    // limit broken anywhere rejects the whole packet.
    static ReadResult Read(std::span<const std::uint8_t> bytes, const WireLimits& limits);
    // The same into a result the caller keeps, so a busy reader reuses its message
    // storage instead of allocating it for every packet.
    static void Read(std::span<const std::uint8_t> bytes, const WireLimits& limits,
                     ReadResult& out);

private:
    // A packet of states or of calls only (CompactPacket.h).
    static void ReadRecordPacket(std::span<const std::uint8_t> bytes, const WireLimits& limits,
                                 ReadResult& out);
};

}  // namespace vx::net
