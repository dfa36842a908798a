// Message structs to FlatBuffers tables.
#include "net/protocol/PacketWriter.h"

#include <cstdint>

#include "net/protocol/MessageEncoder.h"

namespace vx::net {

std::vector<std::uint8_t> PacketWriter::Encode(std::uint32_t seq,
                                               std::span<const Message> messages) {
    std::size_t consumed = 0;
    return EncodeUpTo(seq, messages, SIZE_MAX, consumed);
}

std::vector<std::uint8_t> PacketWriter::EncodeUpTo(std::uint32_t seq,
                                                   std::span<const Message> messages,
                                                   std::size_t targetBytes, std::size_t& consumed) {
    FlatBufferBuilder b(512);
    std::vector<std::uint8_t> values;
    MessageEncoder enc(b, values);
    std::vector<Offset<w::Message>> out;
    consumed = 0;
    for (const auto& m : messages) {
        out.push_back(enc.Table(m));
        ++consumed;
        if (b.GetSize() >= targetBytes) break;
    }
    auto vec = b.CreateVector(out);
    b.Finish(w::CreatePacket(b, seq, vec), "VXN1");
    return {b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()};
}

}  // namespace vx::net
