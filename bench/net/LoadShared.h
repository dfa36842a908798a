// What the load driver's threads share during one run: options, phase, counters, samples.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace vx::bench {

using Clock = std::chrono::steady_clock;

// The driver's own sockets are not what is measured; they hold a long pass's worth.
inline constexpr int kDriverSocketBytes = 4 * 1024 * 1024;

struct Options {
    int actors = 400;
    std::vector<int> sweep;  // player counts to run one after the other; empty: just actors
    std::vector<int> bareSweep;  // the bare relay's counts when they differ; empty: sweep
    std::string target = "both";  // ours, bare or both (ours first, then the bare relay)
    int roomSize = 8;
    double seconds = 10;
    double stateRate = 10;
    double rpcRate = 1;
    double sendRate = 0;      // an actor's sends per second, packed; 0: each message at once
    bool smallState = false;  // a position-only state instead of the game's player stream
    bool compactState = false;  // the player stream quantised, strings only once a second
    int threads = 4;
    double connectPerSecond = 2000;
    bool viaServer = false;
    int active = 0;           // > 0: only the first this many actors send
    double tickHz = 20;       // the server's send tick; 0: it sends on every update
    int eventsPerUpdate = 0;  // the server's batch of received packets; 0: its default
    int packetBytes = 0;      // the server's packing target; 0: its default
    int ports = 1;            // the server's UDP ports, more when the actors need; actors spread over them
    int serverThreads = 1;    // the server's --threads
    int ackHoldMs = -1;       // both sides' acknowledgement hold; below 0: their defaults
    double passUsPerPeer = -1;  // the server's --pass-us-per-peer; below 0: its default
    int pingMs = -1;          // the actors' ENet ping interval; below 0: the transport's
    std::string serverCpus;   // taskset list the server is pinned to; empty: all cores
    bool nap = true;          // sleep half a millisecond between passes
    std::string address;      // empty: start the server binary
    std::string binary = VX_SERVER_BINARY;
    std::string bareBinary = VX_BARE_RELAY_BINARY;
    std::string log = "/tmp/vortanex-load-server.log";
};

enum class Phase : int { Joining, Idle, Streaming, Stop };

struct Shared {
    Options opt;
    std::string address;
    std::vector<std::string> addresses;  // every port; actor i uses i mod count
    Clock::time_point epoch = Clock::now();
    std::atomic<Phase> phase{Phase::Joining};
    std::atomic<bool> measuring{false};
    std::atomic<int> joined{0};
    std::atomic<int> disconnected{0};
    std::atomic<std::uint64_t> received{0};    // relayed states received while measuring
    std::atomic<std::uint64_t> calls{0};       // relayed calls received while measuring
    std::atomic<std::uint64_t> statesSent{0};  // states sent while measuring
    std::mutex latencyMutex;
    std::vector<float> latenciesMs;  // send to receipt
    std::vector<float> serviceMs;    // the same less the wait for the service's send tick

    double Now() const { return std::chrono::duration<double>(Clock::now() - epoch).count(); }
    void Publish(std::vector<float>& total, std::vector<float>& service) {
        std::lock_guard lock(latencyMutex);
        latenciesMs.insert(latenciesMs.end(), total.begin(), total.end());
        serviceMs.insert(serviceMs.end(), service.begin(), service.end());
        total.clear();
        service.clear();
    }
};

// Datagrams and bytes a driver host received while measuring, from its running totals.
struct WireCounters {
    std::uint64_t datagrams = 0;
    std::uint64_t bytes = 0;
    void Track(bool measuring, std::uint64_t datagramsNow, std::uint64_t bytesNow) {
        if (measuring && !started_) {
            started_ = true;
            d0_ = datagramsNow;
            b0_ = bytesNow;
        } else if (!measuring && started_ && !done_) {
            done_ = true;
            datagrams = datagramsNow - d0_;
            bytes = bytesNow - b0_;
        }
    }

private:
    bool started_ = false;
    bool done_ = false;
    std::uint64_t d0_ = 0, b0_ = 0;
};

}  // namespace vx::bench
