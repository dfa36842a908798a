// One listening host's datagrams in batches: a pass's sends leave by sendmmsg, reads come by recvmmsg.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "net/transport/EnetWire.h"

struct _ENetAddress;
struct iovec;  // ENet's buffers on Unix are iovecs
struct msghdr;

namespace vx::net {

// ENet reaches the socket only through enet_socket_send and enet_socket_receive, which
// this library defines for it (the same behaviour as ENet's own outside a batch). While a
// SocketBatch is active on a thread, calls for its socket go to the batch instead: sends
// are copied and leave together at Commit, reads are served from one recvmmsg of many.
// The kernel's cost per datagram is most of a busy service's time; a call per datagram
// is a good part of it.
class SocketBatch {
public:
    explicit SocketBatch(int socket);
    ~SocketBatch();
    SocketBatch(const SocketBatch&) = delete;
    SocketBatch& operator=(const SocketBatch&) = delete;

    // Makes this batch the one its socket's calls on this thread go to, until the scope ends;
    // the scope's end commits what was queued.
    class Scope {
    public:
        explicit Scope(SocketBatch& batch);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        SocketBatch* previous_;
    };

    // Sends everything queued, as few sendmmsg calls as the queue allows. A datagram the
    // kernel will not take now (a full buffer) is lost, as ENet's own send would lose it.
    void Commit();
    // Datagrams read from the socket and not yet handed to ENet.
    bool HasBuffered() const { return next_ < filled_; }
    // The longest a datagram read since the last call had waited in the socket, by the
    // kernel's arrival stamp; below 0 when nothing stamped was read. A read takes the
    // oldest first, so this is how far behind the reader is, not a guess from how full
    // its reads come back.
    double TakeLongestWait();

    struct Counters {
        std::uint64_t sendCalls = 0;
        std::uint64_t receiveCalls = 0;
        std::uint64_t dropped = 0;  // refused by the kernel at Commit, or truncated on arrival
        // Datagrams by what they carry (WireKind), as they left and as they were read.
        std::uint64_t sentKinds[kWireKinds] = {};
        std::uint64_t receivedKinds[kWireKinds] = {};
    };
    const Counters& Stats() const { return counters_; }

    // What ENet's socket calls do with this socket on this thread (null: the plain calls).
    static SocketBatch* Active(int socket);
    // The datagram's length once queued, or kNotTaken for one it does not hold (no address,
    // larger than a slot), which then goes out at once on its own.
    static constexpr int kNotTaken = -2;
    int Queue(const _ENetAddress* address, const iovec* buffers, std::size_t count);
    int Receive(_ENetAddress* address, const iovec* buffers, std::size_t count);
    // Room for a datagram written in place (no copy) that leaves at the next Commit however
    // many come first, and the datagram once written: a service writes a tick's states on
    // its own thread, the kernel calls wait for the flush (on the port's thread, if it has one).
    std::span<std::uint8_t> Reserve(std::size_t bytes);
    void Keep(const _ENetAddress& address, std::size_t length);

    // Room for this many datagrams of ENet's largest size in each direction.
    static constexpr std::size_t kDepth = 64;
    static constexpr std::size_t kSlotBytes = 4096;

private:
    struct Slots;
    struct Kept;
    std::span<std::uint8_t> NextSlot();
    void QueueSlot(const _ENetAddress& address, std::size_t length);
    void CommitKept();
    void Refill();

    void NoteWait(::msghdr& header);

    int socket_;
    double longestWait_ = -1;
    std::unique_ptr<Slots> send_;
    std::unique_ptr<Slots> receive_;
    std::unique_ptr<Kept> kept_;
    std::size_t queued_ = 0;
    std::size_t filled_ = 0;
    std::size_t next_ = 0;
    Counters counters_;
};

// What ENet's own send does with a datagram: through the batch active for the socket on
// this thread, or straight to the kernel.
int SendDatagram(int socket, const _ENetAddress* address, const iovec* buffers, std::size_t count);

}  // namespace vx::net
