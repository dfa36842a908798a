// vx_bare_relay: the simplest relay written directly on ENet, for comparison only.
// A peer's first packet names its room (4 bytes); every later packet goes, as the
// same ENet packet, to the room's other peers on the channel it came on. No checks,
// no limits, no packing: what a service is measured against.
#include <enet/enet.h>
#include <poll.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {
// The type a signal handler may write; the main loop checks it once per pass.
volatile std::sig_atomic_t g_stop = 0;
using Room = std::vector<ENetPeer*>;

// A peer's data is null until its first packet, and then points at its room's entry in the map.
// That alone decides whether a packet joins or is relayed.
void Relay(ENetEvent& ev, std::unordered_map<std::uint32_t, Room>& rooms) {
    if (!ev.peer->data) {
        std::uint32_t id = 0;
        // A packet shorter than 4 bytes leaves the remaining bytes of the id zero, and an empty
        // one joins room 0.
        std::memcpy(&id, ev.packet->data, std::min<std::size_t>(4, ev.packet->dataLength));
        auto it = rooms.try_emplace(id).first;
        it->second.push_back(ev.peer);
        // Entries of an unordered_map keep their address through a rehash, and rooms are not
        // erased even when empty, so this pointer stays valid.
        ev.peer->data = &*it;
        enet_packet_destroy(ev.packet);
        return;
    }
    auto& room = static_cast<std::pair<const std::uint32_t, Room>*>(ev.peer->data)->second;
    for (ENetPeer* other : room)
        if (other != ev.peer) enet_peer_send(other, ev.channelID, ev.packet);
    // Each successful send holds a reference, and ENet frees the packet after the last one. A
    // count of zero means that no peer took it, for instance when the sender is alone in the room,
    // so it is freed here.
    if (ev.packet->referenceCount == 0) enet_packet_destroy(ev.packet);
}

// ENet reuses peer slots. Without clearing the data, the next connection in this slot would have
// its room packet relayed into the old room instead of joining its own.
void Leave(ENetPeer* peer) {
    if (!peer->data) return;
    auto& room = static_cast<std::pair<const std::uint32_t, Room>*>(peer->data)->second;
    std::erase(room, peer);
    peer->data = nullptr;
}
}  // namespace

int main(int argc, char** argv) {
    // vx_bare_relay PORT PEERS_PER_PORT PORTS
    const int port = argc > 1 ? std::atoi(argv[1]) : 0;
    const int peers = argc > 2 ? std::atoi(argv[2]) : 4000;
    const int count = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
    std::signal(SIGTERM, [](int) { g_stop = 1; });
    std::signal(SIGINT, [](int) { g_stop = 1; });
    enet_initialize();
    std::vector<ENetHost*> hosts;
    std::vector<pollfd> fds;
    std::string extra;
    for (int i = 0; i < count; ++i) {
        // The first host takes the requested port; the others pass 0 and let the system choose,
        // which is why the bound port is read back below.
        ENetAddress a{ENET_HOST_ANY, static_cast<enet_uint16>(i == 0 ? port : 0)};
        enet_address_set_host(&a, "127.0.0.1");
        // ENet refuses to create a host with more than 4095 peers.
        ENetHost* h = enet_host_create(&a, std::min(peers, 4095), 2, 0, 0);
        if (!h) return 1;
        ENetAddress bound{};
        enet_socket_get_address(h->socket, &bound);
        if (i == 0) std::printf("listening on 127.0.0.1:%u\n", bound.port);
        if (i > 0) extra += (i > 1 ? " " : "") + std::to_string(bound.port);
        hosts.push_back(h);
        fds.push_back({static_cast<int>(h->socket), POLLIN, 0});
    }
    if (!extra.empty()) std::printf("extra ports: %s\n", extra.c_str());
    // Piped output is buffered in blocks, so a process waiting for the port lines would not see
    // them without this.
    std::fflush(stdout);
    // One map serves all hosts, so peers connected to different ports can share a room.
    std::unordered_map<std::uint32_t, Room> rooms;
    ENetEvent ev;
    // The poll wakes on traffic at any socket but waits at most 5 ms, so ENet's resends and
    // timeouts, and the stop flag, are still handled when idle.
    while (!g_stop) {
        ::poll(fds.data(), fds.size(), 5);
        for (ENetHost* h : hosts)
            for (int rc = enet_host_service(h, &ev, 0); rc > 0; rc = enet_host_check_events(h, &ev)) {
                if (ev.type == ENET_EVENT_TYPE_RECEIVE) Relay(ev, rooms);
                if (ev.type == ENET_EVENT_TYPE_DISCONNECT) Leave(ev.peer);
            }
        // Flushing waits until all hosts are served, because a packet read on one host may have
        // queued sends on another.
        for (ENetHost* h : hosts) enet_host_flush(h);
    }
    for (ENetHost* h : hosts) enet_host_destroy(h);
    return 0;
}
