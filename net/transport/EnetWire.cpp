// The ENet datagram reader: the header, then each command by ENet's own size table.
#include "net/transport/EnetWire.h"

#include <enet/enet.h>

#include <cstring>

#include "net/transport/DirectPath.h"

namespace vx::net {
namespace {

// Works out what one raw datagram is for without passing it to ENet. ReadWire takes the flags and
// header length from the first word, then steps from command to command, noting which sorts it
// meets, and reduces them to the single kind that matters most. The kind starts as Foreign, so an
// early return from the walk needs no result of its own. WireKindName turns a kind into a label.
std::uint16_t Word(const std::uint8_t* p) {
    std::uint16_t raw;
    std::memcpy(&raw, p, 2);
    return ENET_NET_TO_HOST_16(raw);
}

// The data a command carries after its fixed part.
std::size_t PayloadBytes(std::uint8_t command, const std::uint8_t* at) {
    // The caller must have checked that the fixed part lies inside the datagram, because
    // dataLength is read from within it.
    switch (command) {
        case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
            return Word(at + offsetof(ENetProtocolSendReliable, dataLength));
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
            return Word(at + offsetof(ENetProtocolSendUnreliable, dataLength));
        case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
            return Word(at + offsetof(ENetProtocolSendUnsequenced, dataLength));
        case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
            return Word(at + offsetof(ENetProtocolSendFragment, dataLength));
        default:
            return 0;
    }
}

}  // namespace

const char* WireKindName(WireKind kind) {
    switch (kind) {
        case WireKind::Reliable: return "reliable";
        case WireKind::Unreliable: return "unreliable";
        case WireKind::Ping: return "pings";
        case WireKind::Acks: return "acks";
        case WireKind::Control: return "control";
        case WireKind::Foreign: return "other";
        case WireKind::Direct: return "direct";
    }
    return "other";
}

WireSummary ReadWire(std::span<const std::uint8_t> d) {
    WireSummary out;
    // Asked before the ENet header is read; a claimed datagram keeps a default header.
    if (DirectPath::Claims(d)) {
        out.kind = WireKind::Direct;
        return out;
    }
    if (d.size() < 2) return out;
    auto& h = out.header;
    h.word = Word(d.data());
    h.sentTime = (h.word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) != 0;
    h.compressed = (h.word & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) != 0;
    h.length = h.sentTime ? 4 : 2;
    // A compressed body cannot be walked, and a bare header carries no command. Both stay Foreign,
    // but with the header filled in.
    if (h.compressed || d.size() <= h.length) return out;
    bool reliable = false, unreliable = false, ping = false, acks = false, control = false;
    std::size_t at = h.length;
    while (at < d.size()) {
        const std::uint8_t command = d[at] & ENET_PROTOCOL_COMMAND_MASK;
        if (command == ENET_PROTOCOL_COMMAND_NONE || command >= ENET_PROTOCOL_COMMAND_COUNT)
            return out;
        const std::size_t fixed = enet_protocol_command_size(command);
        // Both length checks subtract from what is left, which cannot wrap, where adding to the
        // offset could.
        if (fixed == 0 || d.size() - at < fixed) return out;
        const std::size_t payload = PayloadBytes(command, d.data() + at);
        if (d.size() - at - fixed < payload) return out;
        // With a 4-byte header, an 8-byte acknowledgement and a reliable send of 6 fixed and 10
        // data bytes, the offset goes 4, 12, 28. A 28-byte datagram ends there and reads as
        // Reliable.
        at += fixed + payload;
        switch (command) {
            case ENET_PROTOCOL_COMMAND_ACKNOWLEDGE: acks = true; break;
            case ENET_PROTOCOL_COMMAND_PING: ping = true; break;
            case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
            case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT: reliable = true; break;
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
            case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT: unreliable = true; break;
            case ENET_PROTOCOL_COMMAND_CONNECT:
            case ENET_PROTOCOL_COMMAND_VERIFY_CONNECT:
                out.handshake = true;
                control = true;
                break;
            default: control = true; break;
        }
    }
    // The order is the ranking: an acknowledgement travelling with a ping reads as Ping.
    out.kind = reliable     ? WireKind::Reliable
               : unreliable ? WireKind::Unreliable
               : control    ? WireKind::Control
               : ping       ? WireKind::Ping
               : acks       ? WireKind::Acks
                            : WireKind::Foreign;
    return out;
}

}  // namespace vx::net
