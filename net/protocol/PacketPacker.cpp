// Encode-once packing: FlatBuffers offsets are relative, so an encoded message
// table keeps its meaning wherever its bytes land, as long as the alignment holds.
#include "net/protocol/PacketPacker.h"

#include "net/protocol/MessageEncoder.h"

namespace vx::net {
namespace {

// The widest scalar in any message is 8 bytes; every copied message starts on
// that boundary (counted from the packet's end, as the builder counts).
constexpr std::size_t kAlign = 8;
// File identifier, root offset, the packet table with its vtable, the vector length.
constexpr std::size_t kPacketOverhead = 40;

std::size_t Padded(std::size_t n) {
    return (n + kAlign - 1) / kAlign * kAlign;
}

}  // namespace

struct PacketPacker::Buffers {
    FlatBufferBuilder message{256};
    FlatBufferBuilder packet{1024};
    std::vector<std::uint8_t> store[2];
    std::uint8_t current = 0;
    std::vector<std::uint8_t> values;  // the encoder's scratch
    std::vector<Offset<w::Message>> tables;
};

PacketPacker::PacketPacker() : buffers_(std::make_unique<Buffers>()) {}
PacketPacker::~PacketPacker() = default;

EncodedMessage PacketPacker::Add(const Message& message) {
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
    return e;
}

std::span<const std::uint8_t> PacketPacker::Pack(std::uint32_t seq,
                                                 std::span<const EncodedMessage> messages,
                                                 std::size_t targetBytes, std::size_t& consumed) {
    auto& b = buffers_->packet;
    auto& tables = buffers_->tables;
    b.Clear();
    tables.clear();
    std::size_t estimate = kPacketOverhead;
    consumed = 0;
    for (const auto& m : messages) {
        const std::size_t grows = Padded(m.size) + sizeof(std::uint32_t);
        if (consumed > 0 && estimate + grows > targetBytes) break;
        estimate += grows;
        b.Align(kAlign);
        const std::size_t end = b.GetSize();
        b.PushBytes(buffers_->store[m.store & 1].data() + m.offset, m.size);
        tables.push_back(Offset<w::Message>(static_cast<flatbuffers::uoffset_t>(end + m.table)));
        ++consumed;
    }
    auto vec = b.CreateVector(tables);
    b.Finish(w::CreatePacket(b, seq, vec), "VXN1");
    return {b.GetBufferPointer(), b.GetSize()};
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
