// Encode-once packing: FlatBuffers offsets are relative, so an encoded message
// table keeps its meaning wherever its bytes land, as long as the alignment holds.
#include "net/protocol/PacketPacker.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "net/protocol/CompactPacket.h"
#include "net/protocol/MessageEncoder.h"

namespace vx::net {
namespace {

// The widest scalar in any message is 8 bytes; every copied message starts on
// that boundary (counted from the packet's end, as the builder counts).
constexpr std::size_t kAlign = 8;
// File identifier, root offset, the packet table with its vtable, the vector length.
constexpr std::size_t kPacketOverhead = 40;
// A StateBlock's message and block tables, their vtables, the vector's length and
// padding; each record adds its bytes and at most a 5-byte time.
constexpr std::size_t kBlockOverhead = 72;
constexpr std::size_t kMaxTimeBytes = 5;
// A block's times are microseconds after its earliest; states further apart than
// this (never within one send tick) start a new block.
constexpr double kMaxBlockSpan = 60.0;

std::size_t Padded(std::size_t n) {
    return (n + kAlign - 1) / kAlign * kAlign;
}

}  // namespace

struct PacketPacker::Buffers {
    bool stateBlocks = true;
    FlatBufferBuilder message{256};
    FlatBufferBuilder packet{1024};
    std::vector<std::uint8_t> store[2];
    std::uint8_t current = 0;
    std::vector<std::uint8_t> values;  // the encoder's scratch
    std::vector<Offset<w::Message>> tables;
    std::vector<std::uint8_t> states;  // a packet of states only
    std::vector<std::uint8_t> scratch;
};

PacketPacker::PacketPacker(bool stateBlocks) : buffers_(std::make_unique<Buffers>()) {
    buffers_->stateBlocks = stateBlocks;
}
PacketPacker::~PacketPacker() = default;

EncodedMessage PacketPacker::AddState(const State& state) {
    auto& bf = *buffers_;
    auto& store = bf.store[bf.current];
    EncodedMessage e;
    e.offset = static_cast<std::uint32_t>(store.size());
    e.store = bf.current;
    e.state = true;
    e.serverTime = state.serverTime;
    AppendStateRecordBody(store, state, bf.scratch);
    e.size = static_cast<std::uint32_t>(store.size() - e.offset);
    return e;
}

EncodedMessage PacketPacker::Add(const Message& message) {
    if (const auto* state = std::get_if<State>(&message); state && buffers_->stateBlocks)
        return AddState(*state);
    auto& b = buffers_->message;
    b.Clear();
    MessageEncoder enc(b, buffers_->values);
    const auto table = enc.Table(message);
    // Pads the front so the bytes' length keeps the alignment they were built with.
    b.Align(kAlign);
    const std::uint8_t* bytes = b.GetCurrentBufferPointer();
    EncodedMessage e;
    auto& store = buffers_->store[buffers_->current];
    e.offset = static_cast<std::uint32_t>(store.size());
    e.size = static_cast<std::uint32_t>(b.GetSize());
    e.table = table.o;
    e.store = buffers_->current;
    store.insert(store.end(), bytes, bytes + e.size);
    if (HasRecordForm(message) && buffers_->stateBlocks) {
        e.call = true;
        if (const auto* call = std::get_if<Rpc>(&message)) {
            e.timed = true;
            e.serverTime = call->serverTime;
        }
        e.recordOffset = static_cast<std::uint32_t>(store.size());
        AppendRecordBody(store, message, buffers_->scratch);
        e.recordSize = static_cast<std::uint32_t>(store.size() - e.recordOffset);
    }
    return e;
}

std::span<const std::uint8_t> PacketPacker::Pack(std::uint32_t seq,
                                                 std::span<const EncodedMessage> messages,
                                                 std::size_t targetBytes, std::size_t& consumed) {
    if (const std::size_t calls = CallRun(messages, targetBytes)) {
        consumed = calls;
        return PackCalls(seq, messages.first(calls));
    }
    auto& b = buffers_->packet;
    auto& tables = buffers_->tables;
    b.Clear();
    tables.clear();
    std::size_t estimate = kPacketOverhead;
    consumed = 0;
    // States at the front go in the packet's own block, which the reader takes first.
    Offset<flatbuffers::Vector<std::uint8_t>> leading = 0;
    double leadingTime = 0;
    while (consumed < messages.size()) {
        const auto& m = messages[consumed];
        if (m.state) {
            const std::size_t n = StateRun(messages.subspan(consumed), consumed > 0,
                                           targetBytes - std::min(targetBytes, estimate));
            if (n == 0) break;
            const auto run = messages.subspan(consumed, n);
            if (consumed == 0) {
                leadingTime = Records(run);
                leading = b.CreateVector(buffers_->values);
                estimate += kBlockOverhead + buffers_->values.size();
            } else {
                estimate += PackStates(run);
            }
            consumed += n;
            continue;
        }
        const std::size_t grows = Padded(m.size) + sizeof(std::uint32_t);
        if (consumed > 0 && estimate + grows > targetBytes) break;
        estimate += grows;
        b.Align(kAlign);
        const std::size_t end = b.GetSize();
        b.PushBytes(buffers_->store[m.store & 1].data() + m.offset, m.size);
        tables.push_back(Offset<w::Message>(static_cast<flatbuffers::uoffset_t>(end + m.table)));
        ++consumed;
    }
    // A packet of states only (most of a match) goes without FlatBuffers framing.
    if (tables.empty() && leading.o != 0) {
        auto& out = buffers_->states;
        out.clear();
        AppendStatePacketHeader(out, seq, leadingTime);
        out.insert(out.end(), buffers_->values.begin(), buffers_->values.end());
        return out;
    }
    auto vec = tables.empty() ? 0 : b.CreateVector(tables);
    b.Finish(w::CreatePacket(b, seq, vec, leadingTime, leading), "VXN1");
    return {b.GetBufferPointer(), b.GetSize()};
}

std::size_t PacketPacker::StateRun(std::span<const EncodedMessage> messages, bool mayBeEmpty,
                                   std::size_t room) {
    std::size_t n = 0;
    std::size_t grows = kBlockOverhead;
    double lo = messages[0].serverTime, hi = lo;
    for (const auto& r : messages) {
        if (!r.state) break;
        const double nlo = std::min(lo, r.serverTime), nhi = std::max(hi, r.serverTime);
        if (n > 0 && nhi - nlo > kMaxBlockSpan) break;
        const std::size_t more = r.size + kMaxTimeBytes;
        if ((n > 0 || mayBeEmpty) && grows + more > room) break;
        grows += more;
        lo = nlo;
        hi = nhi;
        ++n;
    }
    return n;
}

double PacketPacker::Records(std::span<const EncodedMessage> run) {
    auto& bf = *buffers_;
    double base = run[0].serverTime;
    for (const auto& r : run) base = std::min(base, r.serverTime);
    auto& records = bf.values;
    records.clear();
    for (const auto& r : run) {
        AppendVarint(records, MicrosAfter(r.serverTime - base));
        const std::uint8_t* bytes = bf.store[r.store & 1].data() + r.offset;
        records.insert(records.end(), bytes, bytes + r.size);
    }
    return base;
}

std::size_t PacketPacker::PackStates(std::span<const EncodedMessage> run) {
    auto& bf = *buffers_;
    const double base = Records(run);
    const auto& records = bf.values;
    auto& b = bf.packet;
    auto vec = b.CreateVector(records);
    auto block = w::CreateStateBlock(b, base, vec);
    bf.tables.push_back(w::CreateMessage(b, w::Body::StateBlock, block.Union()));
    return kBlockOverhead + records.size();
}

std::size_t PacketPacker::CallRun(std::span<const EncodedMessage> messages,
                                  std::size_t targetBytes) const {
    std::size_t n = 0, bytes = 1 + 5 + 8;
    for (const auto& m : messages) {
        if (!m.call) return 0;  // an ordinary packet carries it with the calls before it
        const std::size_t more = m.recordSize + kMaxTimeBytes;
        if (n > 0 && bytes + more > targetBytes) break;
        bytes += more;
        ++n;
    }
    return n;
}

std::span<const std::uint8_t> PacketPacker::PackCalls(std::uint32_t seq,
                                                      std::span<const EncodedMessage> run) {
    auto& bf = *buffers_;
    std::optional<double> earliest;
    for (const auto& r : run)
        if (r.timed) earliest = std::min(earliest.value_or(r.serverTime), r.serverTime);
    const double base = earliest.value_or(0);
    auto& out = bf.states;
    out.clear();
    AppendPacketHeader(out, kCallPacketTag, seq, base);
    for (const auto& r : run) {
        AppendVarint(out, r.timed ? MicrosAfter(r.serverTime - base) : 0);
        const std::uint8_t* bytes = bf.store[r.store & 1].data() + r.recordOffset;
        out.insert(out.end(), bytes, bytes + r.recordSize);
    }
    return out;
}

void PacketPacker::Clear() {
    buffers_->store[0].clear();
    buffers_->store[1].clear();
}

void PacketPacker::Retire() {
    buffers_->current ^= 1;
    buffers_->store[buffers_->current].clear();
}

std::size_t PacketPacker::StoredBytes() const {
    return buffers_->store[0].size() + buffers_->store[1].size();
}

}  // namespace vx::net
