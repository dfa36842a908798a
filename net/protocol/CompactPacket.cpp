// Packets of states or calls only: their header and records.
#include "net/protocol/CompactPacket.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "net/protocol/ValueCodec.h"

namespace vx::net {

void AppendPacketHeader(std::vector<std::uint8_t>& out, std::uint8_t tag, std::uint32_t seq,
                        double time) {
    out.push_back(tag);
    AppendVarint(out, seq);
    const auto bits = std::bit_cast<std::uint64_t>(time);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

std::uint32_t MicrosAfter(double seconds) {
    const double us = std::round(seconds * 1e6);
    if (!(us > 0)) return 0;  // also a time that is not a number
    return static_cast<std::uint32_t>(std::min(us, 4294967295.0));
}

void AppendStateRecordBody(std::vector<std::uint8_t>& out, const State& state,
                           std::vector<std::uint8_t>& scratch) {
    AppendZigZag(out, state.sender);
    AppendZigZag(out, state.viewId);
    scratch.clear();
    AppendValues(scratch, state.values);
    AppendVarint(out, static_cast<std::uint32_t>(scratch.size()));
    out.insert(out.end(), scratch.begin(), scratch.end());
}

void AppendCallRecordBody(std::vector<std::uint8_t>& out, const Rpc& call,
                          std::vector<std::uint8_t>& scratch) {
    AppendZigZag(out, call.sender);
    AppendZigZag(out, call.viewId);
    AppendVarint(out, static_cast<std::uint32_t>(call.method.size()));
    out.insert(out.end(), call.method.begin(), call.method.end());
    out.push_back(static_cast<std::uint8_t>((static_cast<std::uint8_t>(call.target) & 7) |
                                            (call.buffered ? 8 : 0)));
    AppendZigZag(out, call.targetActor);
    scratch.clear();
    if (!call.args.empty()) AppendValues(scratch, call.args);
    AppendVarint(out, static_cast<std::uint32_t>(scratch.size()));
    out.insert(out.end(), scratch.begin(), scratch.end());
}

}  // namespace vx::net
