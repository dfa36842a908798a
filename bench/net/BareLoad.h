// The load driver's actors for the bare ENet relay: the same sizes and rates as the
// room service's actors, raw bytes with the send time in front.
#pragma once

#include <enet/enet.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "LoadShared.h"
#include "Ticks.h"

namespace vx::bench {

class BareWorker {
public:
    BareWorker(Shared& sh, std::vector<int> indices, std::size_t stateBytes, std::size_t rpcBytes)
        : sh_(sh), stateBytes_(stateBytes), rpcBytes_(rpcBytes) {
        // A null address makes a host that only connects outward. It has a peer slot per actor
        // plus four spare, two channels and no bandwidth limit.
        host_ = enet_host_create(nullptr, indices.size() + 4, 2, 0, 0);
        // All of this worker's actors share one UDP socket, so its buffers have to absorb the
        // bursts of the whole group.
        enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, kDriverSocketBytes);
        enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, kDriverSocketBytes);
        for (int i : indices) actors_.push_back({i, nullptr, false, false, 0, 0});
    }
    ~BareWorker() { enet_host_destroy(host_); }

    void Run() {
        // No send tick here: the service's share is the whole relay latency.
        std::vector<float> samples, same;
        // One pass receives, steps the actors, flushes and sleeps. The single time taken at the
        // top stamps everything received or sent in that pass, so a packet that arrives during the
        // sleep also counts its wait for the next pass.
        while (sh_.phase != Phase::Stop) {
            const double now = sh_.Now();
            Pump(now, samples);
            // Copies just the tail that Pump added: with 5 samples and 3 already in same, the last
            // 2 are appended. This relies on samples never being shorter than same, so both must
            // be emptied together.
            same.insert(same.end(), samples.begin() + static_cast<long>(same.size()), samples.end());
            for (auto& a : actors_) Step(a, now);
            // enet_peer_send only queues; without this flush the packets from Step would wait for
            // the next pass's service call.
            enet_host_flush(host_);
            counters_.Track(sh_.measuring, host_->totalReceivedPackets, host_->totalReceivedData);
            // Taken before the sleep, so it is the longest working time of a pass, in seconds.
            if (sh_.measuring) maxPass_ = std::max(maxPass_, sh_.Now() - now);
            if (samples.size() > 4096) sh_.Publish(samples, same);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        // Hands over the samples left below the batch threshold when the loop ends.
        sh_.Publish(samples, same);
    }
    const WireCounters& Counters() const { return counters_; }
    double MaxPassMs() const { return maxPass_ * 1000.0; }

private:
    double maxPass_ = 0;
    struct BareActor {
        int index;
        // Null until Step starts the connection; this is how Step tells an actor that still has to
        // connect.
        ENetPeer* peer;
        bool joined;
        // Set on the first step in the streaming phase, so the send clocks are started once.
        bool streaming;
        double nextState;
        double nextRpc;
    };

    void Pump(double now, std::vector<float>& samples) {
        ENetEvent ev;
        // The service call with timeout 0 does the socket work without blocking, then check_events
        // drains the events already queued.
        for (int rc = enet_host_service(host_, &ev, 0); rc > 0; rc = enet_host_check_events(host_, &ev)) {
            if (ev.type == ENET_EVENT_TYPE_CONNECT) {
                // The peer's data is the actor's position in actors_, stored by Step when it
                // connects, not its global index.
                auto& a = actors_[reinterpret_cast<std::uintptr_t>(ev.peer->data)];
                // Integer division puts neighbouring indices together: with a room size of 16,
                // actors 0 to 15 share room 0 and 16 to 31 room 1. This must be the first packet
                // sent, because the relay reads it as the room number.
                const std::uint32_t room = static_cast<std::uint32_t>(a.index / sh_.opt.roomSize);
                enet_peer_send(ev.peer, 0, enet_packet_create(&room, 4, ENET_PACKET_FLAG_RELIABLE));
                a.joined = true;
                ++sh_.joined;
            } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                if (sh_.measuring && ev.packet->dataLength >= sizeof(double)) {
                    double sent = 0;
                    std::memcpy(&sent, ev.packet->data, sizeof sent);
                    // Channel 1 carries states and gives latency samples; channel 0 carries calls,
                    // which are just counted. Sent at 2.000 s and seen at 2.0035 s gives 3.5 ms.
                    if (ev.channelID == 1) {
                        ++sh_.received;
                        samples.push_back(static_cast<float>((now - sent) * 1000.0));
                    } else {
                        ++sh_.calls;
                    }
                }
                // A received packet belongs to the receiver, so it is freed even when it was not
                // measured.
                enet_packet_destroy(ev.packet);
            } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
                ++sh_.disconnected;
            }
        }
    }

    void Step(BareActor& a, double now) {
        if (!a.peer) {
            // Connections are staggered by index: at 200 per second, actor 50 starts at 0.25 s.
            if (now < a.index / sh_.opt.connectPerSecond) return;
            ENetAddress addr{};
            enet_address_set_host(&addr, "127.0.0.1");
            // Actors are dealt over the addresses in turn. Only the part after the last colon is
            // used, as the port; the host is loopback.
            const auto& target = sh_.addresses[a.index % sh_.addresses.size()];
            addr.port = static_cast<enet_uint16>(std::stoi(target.substr(target.rfind(':') + 1)));
            a.peer = enet_host_connect(host_, &addr, 2, 0);
            a.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(&a - actors_.data()));
            return;
        }
        if (!a.joined || sh_.phase != Phase::Streaming) return;
        const double statePeriod = 1.0 / sh_.opt.stateRate;
        // The floor avoids a division by zero when calls are turned off; the period is then
        // unused, since the send below also checks the rate.
        const double rpcPeriod = 1.0 / std::max(sh_.opt.rpcRate, 0.001);
        if (!a.streaming) {
            a.streaming = true;
            // Multiples of the golden ratio's fraction spread the first sends over a period:
            // indices 1, 2 and 3 start at about 0.618, 0.236 and 0.854 of it, rather than all at
            // once.
            const double phase = std::fmod(a.index * 0.6180339887, 1.0);
            a.nextState = now + phase * statePeriod;
            a.nextRpc = now + phase * rpcPeriod;
        }
        if (now >= a.nextState) {
            Send(a, 1, stateBytes_, 0, now);
            if (sh_.measuring) ++sh_.statesSent;
            a.nextState = NextTick(a.nextState, statePeriod, now);
        }
        if (sh_.opt.rpcRate > 0 && now >= a.nextRpc) {
            Send(a, 0, rpcBytes_, ENET_PACKET_FLAG_RELIABLE, now);
            a.nextRpc = NextTick(a.nextRpc, rpcPeriod, now);
        }
    }

    void Send(BareActor& a, enet_uint8 channel, std::size_t bytes, enet_uint32 flags, double now) {
        // The packet is never smaller than the send time it must carry, so a requested size of 5
        // becomes 8. With null data ENet allocates the bytes without filling them, hence the
        // memset.
        ENetPacket* p = enet_packet_create(nullptr, std::max(bytes, sizeof now), flags);
        std::memset(p->data, 0, p->dataLength);
        std::memcpy(p->data, &now, sizeof now);
        enet_peer_send(a.peer, channel, p);
    }

    Shared& sh_;
    std::size_t stateBytes_;
    std::size_t rpcBytes_;
    ENetHost* host_;
    std::vector<BareActor> actors_;
    WireCounters counters_;
};

}  // namespace vx::bench
