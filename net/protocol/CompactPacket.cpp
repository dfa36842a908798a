// Packets of states or calls only: their header and records.
#include "net/protocol/CompactPacket.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "net/protocol/ValueCodec.h"

namespace vx::net {

// Writes compact packets byte by byte into buffers the caller owns: a header with the packet's
// time, then records. Record bodies carry no time of their own; MicrosAfter turns a time
// difference into the number that goes with them. Values are built in scratch first, because their
// byte count must stand ahead of them. Whatever scratch held before is lost.
void AppendPacketHeader(std::vector<std::uint8_t>& out, std::uint8_t tag, std::uint32_t seq,
                        double time) {
    out.push_back(tag);
    AppendVarint(out, seq);
    const auto bits = std::bit_cast<std::uint64_t>(time);
    // Shifting gives the low byte first whatever the host's byte order: 1.0 becomes six zero
    // bytes, then F0 and 3F.
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

// For example, 0.0015 seconds gives 1500. A difference above about 71.6 minutes stays at the
// largest 32-bit number.
std::uint32_t MicrosAfter(double seconds) {
    const double us = std::round(seconds * 1e6);
    if (!(us > 0)) return 0;  // also a time that is not a number
    // Capped before the cast, since converting a double that does not fit the integer type is
    // undefined.
    return static_cast<std::uint32_t>(std::min(us, 4294967295.0));
}

void AppendStateRecordBody(std::vector<std::uint8_t>& out, const State& state,
                           std::vector<std::uint8_t>& scratch) {
    AppendZigZag(out, state.sender);
    AppendZigZag(out, state.viewId);
    scratch.clear();
    AppendValues(scratch, state.values);
    AppendVarint(out, static_cast<std::uint32_t>(scratch.size()));
    out.insert(out.end(), scratch.begin(), scratch.end());
}

namespace {

void AppendBytes(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) {
    AppendVarint(out, static_cast<std::uint32_t>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

void AppendText(std::vector<std::uint8_t>& out, const std::string& text) {
    AppendBytes(out, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

void AppendProperty(std::vector<std::uint8_t>& out, const Property& p,
                    std::vector<std::uint8_t>& scratch) {
    AppendText(out, p.key);
    scratch.clear();
    AppendValue(scratch, p.value);
    AppendBytes(out, scratch);
}

}  // namespace

// Must name the same kinds as the branches of AppendRecordBody.
bool HasRecordForm(const Message& m) {
    return std::holds_alternative<Rpc>(m) || std::holds_alternative<SetRoomProperty>(m) ||
           std::holds_alternative<SetPlayerProperty>(m);
}

bool AppendRecordBody(std::vector<std::uint8_t>& out, const Message& m,
                      std::vector<std::uint8_t>& scratch) {
    if (const auto* call = std::get_if<Rpc>(&m)) {
        out.push_back(static_cast<std::uint8_t>(RecordKind::Call));
        AppendZigZag(out, call->sender);
        AppendZigZag(out, call->viewId);
        AppendText(out, call->method);
        // Target 2 with buffered set gives 2 | 8 = 10. The mask keeps a larger target from
        // spilling into the buffered bit.
        out.push_back(static_cast<std::uint8_t>((static_cast<std::uint8_t>(call->target) & 7) |
                                                (call->buffered ? 8 : 0)));
        AppendZigZag(out, call->targetActor);
        scratch.clear();
        // Without arguments scratch stays empty, so the record holds a count of 0 and nothing
        // after it.
        if (!call->args.empty()) AppendValues(scratch, call->args);
        AppendBytes(out, scratch);
        return true;
    }
    if (const auto* room = std::get_if<SetRoomProperty>(&m)) {
        out.push_back(static_cast<std::uint8_t>(RecordKind::RoomProperty));
        AppendZigZag(out, room->sender);
        AppendProperty(out, room->property, scratch);
        return true;
    }
    if (const auto* player = std::get_if<SetPlayerProperty>(&m)) {
        out.push_back(static_cast<std::uint8_t>(RecordKind::PlayerProperty));
        AppendZigZag(out, player->sender);
        // The sender and the player whose table is written are separate fields, in this order.
        AppendZigZag(out, player->actor);
        AppendProperty(out, player->property, scratch);
        return true;
    }
    return false;
}

}  // namespace vx::net
