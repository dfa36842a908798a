// Packets of states only and of calls only, the common datagrams of a match, without
// FlatBuffers framing.
//
//   tag byte, seq varint, server time (double, little-endian), then records, each:
//   time (varint, microseconds after the packet's time), sender and view id (zigzag varints),
//   a call's method (varint length, bytes), target and buffered flag (one byte: target in the
//   low 3 bits, buffered in bit 3) and target actor (zigzag varint),
//   the values' byte count (varint), the values (a state's, or a call's arguments).
//
// The tags are odd and a FlatBuffers packet opens with its root offset, a multiple of 4, so
// the first byte tells them apart. The framing is about 11 bytes a packet against about 45,
// and 8 a call against about 90.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "net/protocol/Messages.h"

namespace vx::net {

inline constexpr std::uint8_t kStatePacketTag = 0x53;
inline constexpr std::uint8_t kCallPacketTag = 0x43;

// Opens a packet of records: tag, seq and time.
void AppendPacketHeader(std::vector<std::uint8_t>& out, std::uint8_t tag, std::uint32_t seq,
                        double time);
inline void AppendStatePacketHeader(std::vector<std::uint8_t>& out, std::uint32_t seq,
                                    double time) {
    AppendPacketHeader(out, kStatePacketTag, seq, time);
}
// A record's time: whole microseconds after its packet's time, 0 below it.
std::uint32_t MicrosAfter(double seconds);
// A record without its time: what a relay stores once and copies into many packets.
void AppendStateRecordBody(std::vector<std::uint8_t>& out, const State& state,
                           std::vector<std::uint8_t>& scratch);
void AppendCallRecordBody(std::vector<std::uint8_t>& out, const Rpc& call,
                          std::vector<std::uint8_t>& scratch);

}  // namespace vx::net
