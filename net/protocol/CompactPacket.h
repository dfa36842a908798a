// Packets of states only, and of calls and property writes only: the common datagrams of a
// match, without FlatBuffers framing.
//
//   tag byte, seq varint, server time (double, little-endian), then records.
//   A state's: time (varint, microseconds after the packet's time), sender and view id
//     (zigzag varints), the values' byte count (varint), the values.
//   Any other's: time, its kind (RecordKind), then
//     a call: sender, view id, method (varint length, bytes), target and buffered flag (one
//       byte: target in the low 3 bits, buffered in bit 3), target actor, the arguments'
//       byte count and the arguments;
//     a room property: sender, key (varint length, bytes), the value's byte count, the value;
//     a player property: sender, actor, key, the value's byte count, the value.
//
// The tags are odd and a FlatBuffers packet opens with its root offset, a multiple of 4, so
// the first byte tells them apart. The framing is about 11 bytes a packet against about 45,
// and 9 a call or property against about 90.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "net/protocol/Messages.h"

namespace vx::net {

inline constexpr std::uint8_t kStatePacketTag = 0x53;
inline constexpr std::uint8_t kCallPacketTag = 0x43;

enum class RecordKind : std::uint8_t { Call = 0, RoomProperty, PlayerProperty };

// A call or a property write, which go as records; nothing else does.
bool HasRecordForm(const Message& m);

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
// A call's or property write's record without its time, from its kind on; false (nothing
// written) for any other message.
bool AppendRecordBody(std::vector<std::uint8_t>& out, const Message& m,
                      std::vector<std::uint8_t>& scratch);

}  // namespace vx::net
