// Batched socket calls for ENet, and ENet's two socket calls defined so they can reach a batch.
#include "net/transport/SocketBatch.h"

#include "net/transport/AckHold.h"

#include <enet/enet.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

namespace vx::net {
namespace {

// The batch whose socket's calls this thread routes to it; set only by SocketBatch::Scope.
thread_local SocketBatch* t_batch = nullptr;

sockaddr_in ToSockaddr(const ENetAddress& a) {
    sockaddr_in sin{};
    sin.sin_family = AF_INET;
    sin.sin_port = ENET_HOST_TO_NET_16(a.port);
    sin.sin_addr.s_addr = a.host;
    return sin;
}

void FromSockaddr(const sockaddr_in& sin, ENetAddress& a) {
    a.host = static_cast<enet_uint32>(sin.sin_addr.s_addr);
    a.port = ENET_NET_TO_HOST_16(sin.sin_port);
}

}  // namespace

struct SocketBatch::Slots {
    mmsghdr headers[kDepth];
    iovec vectors[kDepth];
    sockaddr_in addresses[kDepth];
    alignas(cmsghdr) std::uint8_t control[kDepth][CMSG_SPACE(sizeof(timespec))];  // arrival stamps
    std::uint8_t bytes[kDepth][kSlotBytes];
};

// Datagrams kept for Commit in one growing buffer, sent by as few sendmmsg calls as the
// kernel takes (it caps one call's count).
struct SocketBatch::Kept {
    static constexpr std::size_t kPerCall = 1024;
    struct Entry {
        std::size_t offset;
        std::size_t length;
        sockaddr_in to;
    };
    std::vector<std::uint8_t> bytes;  // grown, never shrunk: reused tick after tick
    std::size_t used = 0;
    std::size_t reserved = 0;  // where the datagram being written starts
    std::vector<Entry> entries;
    std::vector<mmsghdr> headers;
    std::vector<iovec> vectors;
};

SocketBatch::SocketBatch(int socket) : socket_(socket) {
    // The kernel stamps each datagram as it arrives; without the stamps the batch still
    // reads, it only cannot tell how long what it reads has waited.
    const int on = 1;
    ::setsockopt(socket_, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
}
SocketBatch::~SocketBatch() = default;

SocketBatch::Scope::Scope(SocketBatch& batch) : previous_(t_batch) {
    t_batch = &batch;
}

SocketBatch::Scope::~Scope() {
    t_batch->Commit();
    t_batch = previous_;
}

SocketBatch* SocketBatch::Active(int socket) {
    return t_batch && t_batch->socket_ == socket ? t_batch : nullptr;
}

int SocketBatch::Queue(const ENetAddress* address, const iovec* buffers, std::size_t count) {
    std::size_t total = 0;
    for (std::size_t i = 0; i < count; ++i) total += buffers[i].iov_len;
    if (total > kSlotBytes || !address) return kNotTaken;  // ENet's datagrams fit its MTU
    std::uint8_t* out = NextSlot().data();
    for (std::size_t i = 0; i < count; ++i) {
        std::memcpy(out, buffers[i].iov_base, buffers[i].iov_len);
        out += buffers[i].iov_len;
    }
    QueueSlot(*address, total);
    return static_cast<int>(total);
}

std::span<std::uint8_t> SocketBatch::NextSlot() {
    if (!send_) send_ = std::make_unique<Slots>();
    if (queued_ == kDepth) Commit();
    return {send_->bytes[queued_], kSlotBytes};
}

void SocketBatch::QueueSlot(const ENetAddress& address, std::size_t length) {
    const std::size_t k = queued_++;
    send_->addresses[k] = ToSockaddr(address);
    send_->vectors[k] = {send_->bytes[k], length};
    ++counters_.sentKinds[static_cast<int>(ReadWire({send_->bytes[k], length}).kind)];
    msghdr& h = send_->headers[k].msg_hdr;
    h = {};
    h.msg_name = &send_->addresses[k];
    h.msg_namelen = sizeof(sockaddr_in);
    h.msg_iov = &send_->vectors[k];
    h.msg_iovlen = 1;
}

std::span<std::uint8_t> SocketBatch::Reserve(std::size_t bytes) {
    if (!kept_) kept_ = std::make_unique<Kept>();
    Kept& k = *kept_;
    if (k.used + bytes > k.bytes.size()) k.bytes.resize(std::max(k.bytes.size() * 2, k.used + bytes));
    k.reserved = k.used;
    return {k.bytes.data() + k.used, bytes};
}

void SocketBatch::Keep(const ENetAddress& address, std::size_t length) {
    Kept& k = *kept_;
    k.entries.push_back({k.reserved, length, ToSockaddr(address)});
    k.used = k.reserved + length;
    ++counters_.sentKinds[static_cast<int>(ReadWire({k.bytes.data() + k.reserved, length}).kind)];
}

void SocketBatch::CommitKept() {
    Kept& k = *kept_;
    const std::size_t n = k.entries.size();
    k.headers.resize(n);
    k.vectors.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        auto& e = k.entries[i];
        k.vectors[i] = {k.bytes.data() + e.offset, e.length};
        msghdr& h = k.headers[i].msg_hdr;
        h = {};
        h.msg_name = &e.to;
        h.msg_namelen = sizeof(sockaddr_in);
        h.msg_iov = &k.vectors[i];
        h.msg_iovlen = 1;
    }
    std::size_t sent = 0;
    while (sent < n) {
        ++counters_.sendCalls;
        const int got = ::sendmmsg(socket_, k.headers.data() + sent,
                                   static_cast<unsigned>(std::min(n - sent, Kept::kPerCall)), MSG_NOSIGNAL);
        if (got > 0) {
            sent += static_cast<std::size_t>(got);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            ++counters_.dropped;  // as for the slots: lost as on the wire, the rest still go
            ++sent;
        }
    }
    k.entries.clear();
    k.used = 0;
}

void SocketBatch::Commit() {
    if (kept_ && !kept_->entries.empty()) CommitKept();
    std::size_t sent = 0;
    while (sent < queued_) {
        ++counters_.sendCalls;
        const int n = ::sendmmsg(socket_, send_->headers + sent,
                                 static_cast<unsigned>(queued_ - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // The first one not taken failed (a full buffer, an unreachable address):
            // it is lost as on the wire, and the rest still go.
            ++counters_.dropped;
            ++sent;
        }
    }
    queued_ = 0;
}

void SocketBatch::Refill() {
    if (!receive_) {
        receive_ = std::make_unique<Slots>();
        for (std::size_t k = 0; k < kDepth; ++k)
            receive_->vectors[k] = {receive_->bytes[k], kSlotBytes};
    }
    for (std::size_t k = 0; k < kDepth; ++k) {
        msghdr& h = receive_->headers[k].msg_hdr;
        h = {};
        h.msg_name = &receive_->addresses[k];
        h.msg_namelen = sizeof(sockaddr_in);
        h.msg_iov = &receive_->vectors[k];
        h.msg_iovlen = 1;
        h.msg_control = receive_->control[k];
        h.msg_controllen = sizeof receive_->control[k];
    }
    ++counters_.receiveCalls;
    const int n = ::recvmmsg(socket_, receive_->headers, kDepth, MSG_DONTWAIT, nullptr);
    next_ = 0;
    filled_ = n > 0 ? static_cast<std::size_t>(n) : 0;
    if (filled_ > 0) NoteWait(receive_->headers[0].msg_hdr);  // the oldest of the batch
}

void SocketBatch::NoteWait(msghdr& header) {
    for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_TIMESTAMPNS) continue;
        timespec arrived{};
        std::memcpy(&arrived, CMSG_DATA(c), sizeof arrived);
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        // The stamp is wall-clock time: a clock stepped back reads as no wait at all.
        const double waited = static_cast<double>(now.tv_sec - arrived.tv_sec) +
                              static_cast<double>(now.tv_nsec - arrived.tv_nsec) * 1e-9;
        longestWait_ = std::max(longestWait_, std::max(waited, 0.0));
        return;
    }
}

double SocketBatch::TakeLongestWait() {
    return std::exchange(longestWait_, -1.0);
}

int SocketBatch::Receive(ENetAddress* address, const iovec* buffers, std::size_t count) {
    for (;;) {
        if (!HasBuffered()) Refill();
        if (!HasBuffered()) return 0;  // nothing waits: as ENet's own read on an empty socket
        const std::size_t k = next_++;
        const mmsghdr& m = receive_->headers[k];
        std::size_t length = m.msg_len;
        std::size_t room = 0;
        for (std::size_t i = 0; i < count; ++i) room += buffers[i].iov_len;
        // A datagram larger than ENet's largest is no ENet datagram: skipped, not an error
        // that would end the host's service call.
        if ((m.msg_hdr.msg_flags & MSG_TRUNC) || length > room) {
            ++counters_.dropped;
            continue;
        }
        const std::uint8_t* in = receive_->bytes[k];
        for (std::size_t i = 0; i < count && length > 0; ++i) {
            const std::size_t part = std::min(length, buffers[i].iov_len);
            std::memcpy(buffers[i].iov_base, in, part);
            in += part;
            length -= part;
        }
        if (address) FromSockaddr(receive_->addresses[k], *address);
        ++counters_.receivedKinds[static_cast<int>(ReadWire({receive_->bytes[k], m.msg_len}).kind)];
        return static_cast<int>(m.msg_len);
    }
}

}  // namespace vx::net

// ENet's socket layer calls, as ENet's Unix build defines them; they first offer the
// datagram to the hold and the batch active for the socket on this thread. Every ENet host in the
// process goes through them, so outside a batch they keep ENet's behaviour exactly.
namespace vx::net {

int SendDatagram(int socket, const ENetAddress* address, const iovec* buffers, std::size_t count) {
    if (auto* batch = SocketBatch::Active(socket)) {
        const int queued = batch->Queue(address, buffers, count);
        if (queued != SocketBatch::kNotTaken) return queued;
    }
    msghdr header{};
    sockaddr_in sin{};
    if (address) {
        sin = ToSockaddr(*address);
        header.msg_name = &sin;
        header.msg_namelen = sizeof sin;
    }
    header.msg_iov = const_cast<iovec*>(buffers);
    header.msg_iovlen = count;
    const ssize_t sent = ::sendmsg(socket, &header, MSG_NOSIGNAL);
    if (sent == -1) return errno == EWOULDBLOCK ? 0 : -1;
    return static_cast<int>(sent);
}

}  // namespace vx::net

extern "C" int enet_socket_send(ENetSocket socket, const ENetAddress* address,
                                const ENetBuffer* buffers, size_t bufferCount) {
    const auto* vectors = reinterpret_cast<const iovec*>(buffers);
    if (auto* hold = vx::net::AckHold::Active(socket))
        return hold->Send(address, vectors, bufferCount);
    return vx::net::SendDatagram(socket, address, vectors, bufferCount);
}

extern "C" int enet_socket_receive(ENetSocket socket, ENetAddress* address, ENetBuffer* buffers,
                                   size_t bufferCount) {
    if (auto* batch = vx::net::SocketBatch::Active(socket))
        return batch->Receive(address, reinterpret_cast<const iovec*>(buffers), bufferCount);
    msghdr header{};
    sockaddr_in sin{};
    if (address) {
        header.msg_name = &sin;
        header.msg_namelen = sizeof sin;
    }
    header.msg_iov = reinterpret_cast<iovec*>(buffers);
    header.msg_iovlen = bufferCount;
    const ssize_t got = ::recvmsg(socket, &header, MSG_NOSIGNAL);
    if (got == -1) return errno == EWOULDBLOCK ? 0 : -1;
    if (header.msg_flags & MSG_TRUNC) return -1;
    if (address) vx::net::FromSockaddr(sin, *address);
    return static_cast<int>(got);
}
