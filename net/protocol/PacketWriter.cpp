// Message structs to FlatBuffers tables.
#include "net/protocol/PacketWriter.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "net/protocol/CompactPacket.h"
#include "net/protocol/MessageEncoder.h"

namespace vx::net {

// Turns a batch of messages into one packet in one of three forms: a batch of states only and a
// batch in which every message has a record form become compact packets, anything else a
// FlatBuffers packet. Encode runs EncodeUpTo with a target of SIZE_MAX, and EncodeUpTo hands the
// two compact forms to EncodeStates and EncodeCalls. Each form tests the size after adding a
// message, so a packet can pass the target by its last message but takes at least one from a batch
// that has any. The caller continues from messages[consumed].
std::vector<std::uint8_t> PacketWriter::Encode(std::uint32_t seq,
                                               std::span<const Message> messages) {
    std::size_t consumed = 0;
    return EncodeUpTo(seq, messages, SIZE_MAX, consumed);
}

std::vector<std::uint8_t> PacketWriter::EncodeUpTo(std::uint32_t seq,
                                                   std::span<const Message> messages,
                                                   std::size_t targetBytes, std::size_t& consumed) {
    consumed = 0;
    // Only when nothing else shares the packet: Encode keeps every message in one.
    auto all = [&](auto is) {
        // all_of is true for an empty range, and EncodeStates reads messages[0], so an empty batch
        // has to fail both tests; it becomes a FlatBuffers packet with no messages.
        return !messages.empty() && std::all_of(messages.begin(), messages.end(), is);
    };
    if (all([](const Message& m) { return std::holds_alternative<State>(m); }))
        return EncodeStates(seq, messages, targetBytes, consumed);
    if (all([](const Message& m) { return HasRecordForm(m); }))
        return EncodeCalls(seq, messages, targetBytes, consumed);
    FlatBufferBuilder b(512);
    std::vector<std::uint8_t> values;
    MessageEncoder enc(b, values);
    std::vector<Offset<w::Message>> out;
    consumed = 0;
    for (const auto& m : messages) {
        out.push_back(enc.Table(m));
        ++consumed;
        // The size so far leaves out the offset vector and the packet table, which are added after
        // the loop.
        if (b.GetSize() >= targetBytes) break;
    }
    // FlatBuffers builds children before parents: the message tables, then the vector of their
    // offsets, then the packet that refers to it.
    auto vec = b.CreateVector(out);
    b.Finish(w::CreatePacket(b, seq, vec), "VXN1");
    return {b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()};
}

// Needs a non-empty batch of states; std::get throws on any other message. Times are sent relative
// to the earliest one.
std::vector<std::uint8_t> PacketWriter::EncodeStates(std::uint32_t seq,
                                                     std::span<const Message> messages,
                                                     std::size_t targetBytes,
                                                     std::size_t& consumed) {
    double base = std::get<State>(messages[0]).serverTime;
    // The minimum runs over the whole batch, in whatever order it comes, so no difference is
    // negative: times 10.5 and 10.25 give base 10.25 and differences 0.25 and 0.
    for (const auto& m : messages) base = std::min(base, std::get<State>(m).serverTime);
    std::vector<std::uint8_t> out, scratch;
    AppendStatePacketHeader(out, seq, base);
    for (const auto& m : messages) {
        const auto& state = std::get<State>(m);
        AppendVarint(out, MicrosAfter(state.serverTime - base));
        AppendStateRecordBody(out, state, scratch);
        ++consumed;
        if (out.size() >= targetBytes) break;
    }
    return out;
}

std::vector<std::uint8_t> PacketWriter::EncodeCalls(std::uint32_t seq,
                                                    std::span<const Message> messages,
                                                    std::size_t targetBytes,
                                                    std::size_t& consumed) {
    // Only an Rpc has its time read here; with none in the batch the base is 0.
    std::optional<double> earliest;
    for (const auto& m : messages)
        if (const auto* call = std::get_if<Rpc>(&m))
            earliest = std::min(earliest.value_or(call->serverTime), call->serverTime);
    const double base = earliest.value_or(0);
    std::vector<std::uint8_t> out, scratch;
    AppendPacketHeader(out, kCallPacketTag, seq, base);
    for (const auto& m : messages) {
        const auto* call = std::get_if<Rpc>(&m);
        // Every record starts with a time varint, so a message that is not an Rpc writes 0 to keep
        // the layout the same.
        AppendVarint(out, call ? MicrosAfter(call->serverTime - base) : 0);
        AppendRecordBody(out, m, scratch);
        ++consumed;
        if (out.size() >= targetBytes) break;
    }
    return out;
}

}  // namespace vx::net
