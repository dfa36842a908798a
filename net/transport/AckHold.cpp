// Holding acknowledgement datagrams and joining them to the next datagram to their peer.
#include "net/transport/AckHold.h"

#include <enet/enet.h>

#include <sys/uio.h>

#include <algorithm>
#include <cstring>
#include <span>

#include "net/transport/EnetWire.h"
#include "net/transport/SocketBatch.h"

namespace vx::net {
namespace {

// The hold whose socket's sends this thread routes through it; set only by AckHold::Scope.
thread_local AckHold* t_hold = nullptr;

}  // namespace

// Joins are put together in scratch_, which has kLargest bytes, so the cap is what keeps Send's
// append inside it: a mergedBytes of 9000 becomes 4096.
AckHold::AckHold(std::uint32_t holdMs, std::size_t mergedBytes)
    : holdMs_(holdMs), mergedBytes_(std::min(mergedBytes, kLargest)) {}

// The hold active before is kept so that scopes can nest; they must end in reverse order, on the
// thread that made them.
AckHold::Scope::Scope(AckHold& hold, int socket) : previous_(t_hold) {
    hold.socket_ = socket;
    t_hold = &hold;
}

// The release comes before the restore, while t_hold is still this scope's hold. What is younger
// than holdMs stays in held_ for a later scope.
AckHold::Scope::~Scope() {
    t_hold->Release(enet_time_get(), false);
    t_hold = previous_;
}

AckHold* AckHold::Active(int socket) {
    return t_hold && t_hold->socket_ == socket ? t_hold : nullptr;
}

// The host is widened before the shift, as shifting 32 bits by 32 is undefined. The three parts
// fill separate bits (32 to 63, 16 to 31, 0 to 15), so two different peers can't share a key.
std::uint64_t AckHold::Key(std::uint32_t host, std::uint16_t port, std::uint16_t peerKey) {
    return static_cast<std::uint64_t>(host) << 32 | static_cast<std::uint64_t>(port) << 16 | peerKey;
}

// Empties the entry whatever the send returned, but leaves it in held_: the callers either fill it
// again or erase it.
int AckHold::SendHeld(Held& h) {
    ENetAddress to{h.host, h.port};
    iovec v{h.bytes.data(), h.size};
    const int sent = SendDatagram(socket_, &to, &v, 1);
    h.size = 0;
    return sent;
}

int AckHold::Send(const ENetAddress* address, const iovec* buffers, std::size_t count) {
    std::size_t total = 0;
    for (std::size_t i = 0; i < count; ++i) total += buffers[i].iov_len;
    // Passed on with the caller's own buffers, since nothing will be held or joined, or the copy
    // would not fit.
    if (holdMs_ == 0 || !address || total > scratch_.size())
        return SendDatagram(socket_, address, buffers, count);
    std::uint8_t* out = scratch_.data();
    for (std::size_t i = 0; i < count; ++i) {
        std::memcpy(out, buffers[i].iov_base, buffers[i].iov_len);
        out += buffers[i].iov_len;
    }
    const WireSummary wire = ReadWire(std::span(scratch_.data(), total));
    iovec whole{scratch_.data(), total};
    if (wire.kind == WireKind::Foreign || wire.kind == WireKind::Direct)
        return SendDatagram(socket_, address, &whole, 1);
    // A new session starts with this datagram: an older one's acknowledgements leave first.
    if (wire.handshake) ReleaseAddress(address->host, address->port);
    const std::uint64_t key = Key(address->host, address->port, wire.header.PeerKey());
    auto it = held_.find(key);
    // One with a sent time is not held, as the held form has the two-byte header without it; it
    // goes on below and may carry what waits.
    if (wire.kind == WireKind::Acks && !wire.header.sentTime) {
        // ENet puts at most 32 commands in a datagram; one with more is not held.
        if (total > kHeldBytes) return SendDatagram(socket_, address, &whole, 1);
        if (it == held_.end()) {
            it = held_.emplace(key, Held{}).first;
            it->second.host = address->host;
            it->second.port = address->port;
        }
        Held& h = it->second;
        const std::size_t commands = total - wire.header.length;
        // With 250 bytes held and 16 more to add, 266 is over the 258 that fit, so the 250 leave
        // now and this datagram starts a new wait.
        if (h.size > 0 && h.size + commands > h.bytes.size()) SendHeld(h);
        if (h.size == 0) {
            std::memcpy(h.bytes.data(), scratch_.data(), total);
            h.size = static_cast<std::uint16_t>(total);
            // Set by the first datagram only. Later ones join without moving it, so a steady flow
            // of acknowledgements can't put off the release.
            h.since = enet_time_get();
            order_.emplace_back(key, h.since);
        } else {
            // Only the commands are appended; the header already stored serves them all.
            std::memcpy(h.bytes.data() + h.size, scratch_.data() + wire.header.length, commands);
            h.size = static_cast<std::uint16_t>(h.size + commands);
            ++counters_.joined;
        }
        ++counters_.held;
        return static_cast<int>(total);
    }
    if (it == held_.end() || it->second.size == 0) return SendDatagram(socket_, address, &whole, 1);
    Held& h = it->second;
    const std::size_t commands = h.size - 2u;
    // At a limit of 1200, a datagram of 1190 bytes and 16 of held commands would make 1206, so the
    // acknowledgements go ahead on their own.
    if (total + commands > mergedBytes_) {
        SendHeld(h);
    } else {
        // The acknowledgements go after the datagram's own commands.
        std::memcpy(scratch_.data() + total, h.bytes.data() + 2, commands);
        whole.iov_len = total + commands;
        h.size = 0;
        ++counters_.joined;
    }
    // The place in order_ stays behind; Release finds no entry for it, or one with another since,
    // and passes over it.
    held_.erase(it);
    return SendDatagram(socket_, address, &whole, 1);
}

std::size_t AckHold::Take(std::uint32_t host, std::uint16_t port, std::uint16_t peerKey,
                          std::span<std::uint8_t> out) {
    auto it = held_.find(Key(host, port, peerKey));
    if (it == held_.end()) return 0;
    const std::size_t size = it->second.size;
    // What doesn't fit in out stays held and leaves by a later send or release.
    if (size == 0 || size > out.size()) return 0;
    std::memcpy(out.data(), it->second.bytes.data(), size);
    held_.erase(it);  // its place in order_ finds nothing and is skipped
    ++counters_.joined;
    return size;
}

// Matches on address alone, because a new session from it may have another peer key. That means a
// walk over all of held_, done only for handshakes.
void AckHold::ReleaseAddress(std::uint32_t host, std::uint16_t port) {
    for (auto it = held_.begin(); it != held_.end();) {
        if (it->second.host == host && it->second.port == port) {
            if (it->second.size > 0) SendHeld(it->second);
            it = held_.erase(it);
        } else {
            ++it;
        }
    }
}

void AckHold::Release(std::uint32_t now, bool all) {
    while (!order_.empty()) {
        const auto [key, since] = order_.front();
        // The signed difference survives the clock's wrap: since 0xFFFFFFF0 and now 5 give 21 ms.
        // Entries are queued in the order they were held, so the first one too young ends the
        // loop.
        if (!all && static_cast<std::int32_t>(now - since) < static_cast<std::int32_t>(holdMs_)) break;
        order_.pop_front();
        auto it = held_.find(key);
        // A later datagram may have carried it already, and the peer held anew since.
        if (it == held_.end() || it->second.since != since) continue;
        if (it->second.size > 0) SendHeld(it->second);
        held_.erase(it);
    }
}

}  // namespace vx::net
