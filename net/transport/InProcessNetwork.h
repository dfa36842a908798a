// A simulated datagram network between in-process endpoints, driven by a test clock.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <queue>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "net/transport/LinkConditions.h"
#include "net/transport/Transport.h"

namespace vx::net {

class InProcessEndpoint;

struct InProcessNetworkStats {
    std::uint64_t datagrams = 0;  // handed to the network
    std::uint64_t lost = 0;       // unreliable datagrams dropped by loss or partition
    std::uint64_t resent = 0;     // reliable datagrams that needed a resend
    std::uint64_t duplicated = 0;
    std::uint64_t reordered = 0;
    std::uint64_t delivered = 0;
};

// Deterministic for a seed: every random draw comes from one generator and
// datagrams due at the same instant arrive in the order they were sent.
// Reliable datagrams behave as a reliable transport shows them to its user:
// a loss costs a resend delay, order is kept, a partition holds them back and
// a partition longer than the timeout ends the connection on both sides.
class InProcessNetwork {
public:
    explicit InProcessNetwork(std::uint64_t seed = 1);
    ~InProcessNetwork();

    // Binds address; the endpoint must not outlive the network.
    std::unique_ptr<InProcessEndpoint> CreateEndpoint(const std::string& address);

    void SetDefaultConditions(const LinkConditions& c) { defaults_ = c; }
    // One direction, from -> to.
    void SetConditions(const std::string& from, const std::string& to, const LinkConditions& c);
    // Cuts (or heals) both directions between a and b.
    void Partition(const std::string& a, const std::string& b, bool cut);
    void SetDisconnectTimeout(double seconds) { timeout_ = seconds; }

    // Moves the clock and delivers every datagram due by now.
    void AdvanceTo(double now);
    double Now() const { return now_; }
    const InProcessNetworkStats& Stats() const { return stats_; }

private:
    friend class InProcessEndpoint;

    enum class Frame : std::uint8_t { ConnectRequest, ConnectAccept, Data, Close };

    struct Datagram {
        double due = 0;
        std::uint64_t order = 0;
        std::uint64_t conn = 0;
        bool toAcceptor = true;
        Frame frame = Frame::Data;
        Channel channel = Channel::Reliable;
        std::uint32_t seq = 0;
        std::vector<std::uint8_t> payload;
    };
    struct Later {
        bool operator()(const Datagram& a, const Datagram& b) const {
            return a.due != b.due ? a.due > b.due : a.order > b.order;
        }
    };
    struct Connection {
        std::string initiator, acceptor;
        PeerId initiatorPeer = kNoPeer, acceptorPeer = kNoPeer;
        bool open = true;
        std::uint32_t unreliableSeq[2] = {0, 0};  // by direction: [toAcceptor]
        double lastReliableDue[2] = {0, 0};
    };
    using Link = std::pair<std::string, std::string>;

    std::uint64_t OpenConnection(const std::string& from, const std::string& to, PeerId fromPeer);
    void SendFrame(std::uint64_t conn, bool toAcceptor, Frame frame, Channel channel,
                   std::vector<std::uint8_t> payload);
    void Deliver(Datagram d);
    void CloseConnection(std::uint64_t conn, bool notifyInitiator, bool notifyAcceptor);
    void Detach(const std::string& address, const InProcessEndpoint* self);
    const LinkConditions& ConditionsFor(const std::string& from, const std::string& to) const;
    bool IsCut(const std::string& a, const std::string& b) const;
    void ExpirePartitions();
    double Draw() { return uniform_(rng_); }

    std::mt19937_64 rng_;
    std::uniform_real_distribution<double> uniform_{0.0, 1.0};
    double now_ = 0;
    double timeout_ = 5.0;
    std::uint64_t nextOrder_ = 1;
    std::uint64_t nextConn_ = 1;
    LinkConditions defaults_;
    std::map<Link, LinkConditions> conditions_;
    std::map<Link, double> cuts_;                 // normalised pair -> time of the cut
    std::map<Link, std::vector<Datagram>> held_;  // reliable datagrams waiting for a heal
    std::map<std::string, InProcessEndpoint*> endpoints_;
    std::map<std::uint64_t, Connection> connections_;
    std::priority_queue<Datagram, std::vector<Datagram>, Later> inFlight_;
    InProcessNetworkStats stats_;
};

}  // namespace vx::net
