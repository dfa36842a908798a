// Relay encoding for one room of 8, without UDP: every actor's state goes to the seven
// others. Re-encoding per recipient (the old relay) against encoding once and packing.
#include <benchmark/benchmark.h>

#include "net/protocol/PacketPacker.h"
#include "net/protocol/PacketWriter.h"

namespace vx::bench {
namespace {

constexpr int kRoom = 8;
constexpr std::size_t kTarget = 900;

// A player's stream as the game writes it.
net::Message PlayerState(int actor) {
    return net::State{actor,
                      actor * 1000 + 1,
                      {12.5, net::Vec3{1.0f * actor, 0, 2}, net::Quat{},
                       "Player (" + std::to_string(actor) + ") [3]", net::Vec3{0, 1.6f, 0},
                       net::Quat{}, "Team_1", "idle", "Null", "M4", "Running", false},
                      100.0};
}

// range(0): messages each recipient gets per packet (1: one per datagram, 7: a full
// round of the room packed together).
void RelayReencodedPerRecipient(benchmark::State& st) {
    const auto perPacket = static_cast<std::size_t>(st.range(0));
    std::vector<net::Message> outbox[kRoom];
    for (auto _ : st) {
        for (int from = 0; from < kRoom; ++from) {
            const auto m = PlayerState(from);
            for (int to = 0; to < kRoom; ++to)
                if (to != from) outbox[to].push_back(m);
        }
        for (auto& box : outbox) {
            std::span<const net::Message> rest(box);
            while (!rest.empty()) {
                std::size_t used = 0;
                auto chunk = rest.first(std::min(perPacket, rest.size()));
                auto bytes = net::PacketWriter::EncodeUpTo(1, chunk, kTarget, used);
                benchmark::DoNotOptimize(bytes.data());
                rest = rest.subspan(used);
            }
            box.clear();
        }
    }
    st.SetItemsProcessed(st.iterations() * kRoom * (kRoom - 1));
}

void RelayEncodedOnceAndPacked(benchmark::State& st) {
    const auto perPacket = static_cast<std::size_t>(st.range(0));
    net::PacketPacker packer;
    std::vector<net::EncodedMessage> outbox[kRoom];
    for (auto _ : st) {
        for (int from = 0; from < kRoom; ++from) {
            const auto encoded = packer.Add(PlayerState(from));
            for (int to = 0; to < kRoom; ++to)
                if (to != from) outbox[to].push_back(encoded);
        }
        for (auto& box : outbox) {
            std::span<const net::EncodedMessage> rest(box);
            while (!rest.empty()) {
                std::size_t used = 0;
                auto chunk = rest.first(std::min(perPacket, rest.size()));
                auto bytes = packer.Pack(1, chunk, kTarget, used);
                benchmark::DoNotOptimize(bytes.data());
                rest = rest.subspan(used);
            }
            box.clear();
        }
        packer.Clear();
    }
    st.SetItemsProcessed(st.iterations() * kRoom * (kRoom - 1));
}

BENCHMARK(RelayReencodedPerRecipient)->Arg(1)->Arg(7);
BENCHMARK(RelayEncodedOnceAndPacked)->Arg(1)->Arg(7);

}  // namespace
}  // namespace vx::bench

BENCHMARK_MAIN();
