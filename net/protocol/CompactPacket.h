// The packet of states only, the common datagram of a match, without FlatBuffers framing.
//
//   tag byte, seq varint, server time (double, little-endian), then state records:
//   time (varint, microseconds after the packet's time), sender and view id (zigzag
//   varints), the values' byte count (varint), the values.
//
// The tag is odd and a FlatBuffers packet opens with its root offset, a multiple of 4, so
// the first byte tells the two apart. The framing is about 11 bytes against about 45.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "net/protocol/Messages.h"

namespace vx::net {

inline constexpr std::uint8_t kStatePacketTag = 0x53;
inline constexpr std::size_t kStatePacketHeaderBytes = 1 + 5 + 8;  // at most

// Opens a packet of states: tag, seq and time. Records follow.
void AppendStatePacketHeader(std::vector<std::uint8_t>& out, std::uint32_t seq, double time);
// A record's time: whole microseconds after its packet's time, 0 below it.
std::uint32_t MicrosAfter(double seconds);
// A record without its time: what a relay stores once and copies into many packets.
void AppendStateRecordBody(std::vector<std::uint8_t>& out, const State& state,
                           std::vector<std::uint8_t>& scratch);

}  // namespace vx::net
