// TrafficTap: per-kind accounting of each packet a client sends and receives.
#include "TrafficTap.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "net/protocol/CompactPacket.h"
#include "net/protocol/PacketReader.h"
#include "net/protocol/PacketWriter.h"

namespace vx::sim {
namespace {

// Calls are split by method, because the op name alone would lump them all into one row; any other
// message goes by its op name.
std::string KindOf(const net::Message& m) {
    if (const auto* rpc = std::get_if<net::Rpc>(&m)) return "Rpc " + rpc->method;
    return net::OpName(net::OpCode(m));
}

// What a state, a call or a property write costs as a record of a compact packet; its time's
// varint is 2 or 3 bytes.
std::size_t RecordBytes(const net::Message& m) {
    std::vector<std::uint8_t> bytes, scratch;
    if (const auto* s = std::get_if<net::State>(&m)) net::AppendStateRecordBody(bytes, *s, scratch);
    net::AppendRecordBody(bytes, m, scratch);
    return bytes.size() + 2;
}

// Charges each decoded message an estimated size and books what is left of the packet as framing,
// so the shares add up to the packet's size. A 100-byte packet whose two messages come to 40 and
// 30 bytes leaves 30 for framing. A packet that decodes to no message is framing as a whole.
void Count(std::span<const std::uint8_t> packet, TrafficBreakdown& into) {
    const std::size_t empty = net::PacketWriter::Encode(0, std::span<const net::Message>()).size();
    net::ReadResult r = net::PacketReader::Read(packet, net::ClientWireLimits());
    std::size_t used = 0;
    for (const auto& m : r.messages) {
        std::size_t bytes = 0;
        if (std::holds_alternative<net::State>(m) || net::HasRecordForm(m))
            bytes = RecordBytes(m);
        else
            bytes = net::PacketWriter::Encode(0, m).size() - empty;
        // Sizes come from encoding the message again, not from the packet, so they can overshoot:
        // with 45 of 50 bytes used, an estimate of 8 is cut to 5. Without the cap the unsigned
        // remainder booked as framing could wrap.
        bytes = std::min(bytes, packet.size() - used);
        used += bytes;
        auto& share = into[KindOf(m)];
        ++share.count;
        share.bytes += bytes;
    }
    // Emptiness is tested first, since packet[0] needs a byte to read.
    const char* form = packet.empty()                      ? "framing, other packets"
                       : packet[0] == net::kStatePacketTag ? "framing, state packets"
                       : packet[0] == net::kCallPacketTag  ? "framing, call packets"
                                                           : "framing, other packets";
    auto& framing = into[form];
    ++framing.count;
    framing.bytes += packet.size() - used;
}

}  // namespace

void TrafficTap::Send(net::PeerId peer, net::Channel channel, std::span<const std::uint8_t> data) {
    Count(data, sent_);
    inner_.Send(peer, channel, data);
}

bool TrafficTap::Poll(net::TransportEvent& out) {
    if (!inner_.Poll(out)) return false;
    // Events of other kinds are handed on uncounted.
    if (out.kind == net::TransportEvent::Kind::Received) Count(out.data, received_);
    return true;
}

std::string FormatBreakdown(const TrafficBreakdown& total, double seconds, double clients) {
    std::uint64_t all = 0;
    for (const auto& [kind, share] : total) all += share.bytes;
    // Copied out of the map, which is ordered by name, so that the rows can be sorted by bytes.
    std::vector<std::pair<std::string, TrafficShare>> rows(total.begin(), total.end());
    std::sort(rows.begin(), rows.end(),
              [](const auto& a, const auto& b) { return a.second.bytes > b.second.bytes; });
    std::string text;
    char line[160];
    for (const auto& [kind, share] : rows) {
        // 6000 bytes over 10 s and 4 clients give 150 B/s. The caller must pass both divisors
        // above zero.
        const double perClient = static_cast<double>(share.bytes) / seconds / clients;
        std::snprintf(
            line, sizeof line, "  %-28s %7.0f B/s %5.1f %%  %6.1f B each, %6.1f/s\n", kind.c_str(),
            perClient,
            all ? 100.0 * static_cast<double>(share.bytes) / static_cast<double>(all) : 0.0,
            share.count ? static_cast<double>(share.bytes) / share.count : 0.0,
            static_cast<double>(share.count) / seconds / clients);
        text += line;
    }
    return text;
}

}  // namespace vx::sim
