// Runs the room service over ENet on a thread of its own: the server program and embedding.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/server/RoomService.h"
#include "net/server/ServiceSettings.h"
#include "net/transport/EnetWire.h"

namespace vx::net {

class EnetPortSet;

struct ServerHostOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;  // 0: any free port, see Port()
    std::size_t ports = 1;   // UDP ports to spread connections over (at most 16)
    // Above 1: as many ENet hosts share the port (SO_REUSEPORT), read and flushed on a
    // thread each while one thread runs the rooms, so every room and the lobby stay one
    // view and nothing is locked per message. Overrides ports.
    std::size_t threads = 1;
    // Milliseconds a datagram of acknowledgements waits for the next datagram to its
    // connection; below 0: one send tick.
    int ackHoldMs = -1;
    // While nothing waits, passes over the transport are at least this far apart per peer
    // ENet walks on each one (at least a millisecond, at most three); 0: one a millisecond.
    double passSecondsPerPeer = 0.5e-6;
    // Tick slots one pass sends at most when the service is behind, where the settings'
    // slotsPerUpdate is 0: reads come between them.
    std::size_t slotsPerPass = 1;
    ServiceSettings settings;
};

// How the service thread spends its time, for the status line.
struct HostLoopStats {
    std::uint64_t iterations = 0;
    // Working, not blocked waiting for traffic: reading, relaying and sending. On
    // loopback part of it is the kernel delivering to the receivers, which the
    // process's CPU time may not show.
    double busySeconds = 0;
    double slowestUpdate = 0;  // seconds inside one Update, since the last TakeLoopStats
    // Where the work went: reading (ENet's service of the socket), sending (the flush),
    // the slowest of each in one pass, and the time passes were held apart while idle.
    double readSeconds = 0;
    double flushSeconds = 0;
    double slowestRead = 0;
    double slowestFlush = 0;
    double spacingSeconds = 0;
    // Passes whose work (wait excluded) took longer than 2, 5, 10 and 20 ms: each one
    // leaves the socket unread that long.
    static constexpr double kLongPass[4] = {0.002, 0.005, 0.010, 0.020};
    std::uint64_t longPasses[4] = {};
    std::uint64_t kernelDrops = 0;  // datagrams the kernel dropped at the service's sockets
    double longestSocketWait = 0;   // the longest a datagram read had waited in the socket
    std::uint64_t datagramsIn = 0;
    std::uint64_t datagramsOut = 0;
    // The same by what they carry (WireKind): acknowledgements, pings, states, calls.
    std::uint64_t kindsIn[kWireKinds] = {};
    std::uint64_t kindsOut[kWireKinds] = {};
};

class ServerHost {
public:
    // Binds and starts the service thread; nullptr and the reason on failure.
    static std::unique_ptr<ServerHost> Start(const ServerHostOptions& options, ServiceLog log,
                                             std::string* error);
    ~ServerHost();

    std::uint16_t Port() const { return ports_.front(); }
    // Every port, the first one being Port(); clients may use any of them.
    const std::vector<std::uint16_t>& Ports() const { return ports_; }
    ServiceStats Stats() const;
    // The rooms and players as the service thread last listed them, and asks it for a fresh
    // list (ready by the next call): the walk over every room stays off the hot path.
    std::vector<RoomSummary> Rooms();
    // Returns the loop figures gathered since the previous call and starts afresh.
    HostLoopStats TakeLoopStats();
    // Tells the connections, stops the thread and closes the socket.
    void Stop();

private:
    ServerHost() = default;
    void Run();
    double passSecondsPerPeer_ = 0;

    std::unique_ptr<EnetPortSet> transport_;
    std::unique_ptr<RoomService> service_;
    std::vector<std::uint16_t> ports_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex statsMutex_;
    ServiceStats stats_;
    HostLoopStats loop_;
    double lastStats_ = -1;
    std::atomic<bool> wantRooms_{false};
    std::vector<RoomSummary> rooms_;
};

}  // namespace vx::net
