// Many client sessions over one ENet host: each gets a Transport view of its own peer.
#pragma once

#include <deque>
#include <memory>
#include <unordered_map>

#include "net/transport/EnetTransport.h"

namespace vx::bench {

class SharedHost {
public:
    explicit SharedHost(std::unique_ptr<net::EnetTransport> host) : host_(std::move(host)) {}

    // Takes everything ENet has and sorts it by peer.
    void Pump() {
        net::TransportEvent e;
        while (host_->Poll(e)) queues_[e.peer].push_back(std::move(e));
    }
    net::EnetTransport& Host() { return *host_; }
    std::deque<net::TransportEvent>& Queue(net::PeerId peer) { return queues_[peer]; }

private:
    std::unique_ptr<net::EnetTransport> host_;
    std::unordered_map<net::PeerId, std::deque<net::TransportEvent>> queues_;
};

class PeerView final : public net::Transport {
public:
    explicit PeerView(SharedHost& shared) : shared_(shared) {}

    net::PeerId Connect(const std::string& address) override {
        peer_ = shared_.Host().Connect(address);
        return peer_;
    }
    void Send(net::PeerId peer, net::Channel ch, std::span<const std::uint8_t> data) override {
        shared_.Host().Send(peer, ch, data);
    }
    void Disconnect(net::PeerId peer) override { shared_.Host().Disconnect(peer); }
    bool Poll(net::TransportEvent& out) override {
        auto& q = shared_.Queue(peer_);
        if (q.empty()) return false;
        out = std::move(q.front());
        q.pop_front();
        return true;
    }
    void Flush() override {}  // the driver flushes the shared host once per pass
    double RoundTripMs(net::PeerId peer) const override { return shared_.Host().RoundTripMs(peer); }
    net::TransportStats Stats() const override { return {}; }

private:
    SharedHost& shared_;
    net::PeerId peer_ = net::kNoPeer;
};

}  // namespace vx::bench
