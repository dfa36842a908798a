// A message through the writer and back through the reader under the receiver's limits.
#include "net/protocol/LimitCheck.h"

#include "net/protocol/PacketReader.h"
#include "net/protocol/PacketWriter.h"
#include "net/protocol/ValueCodec.h"

namespace vx::net {
namespace {

// The limit a reader's complaint refers to, for a sentence a player or log can use.
std::string Detail(const std::string& what, const WireLimits& l) {
    auto bytes = [](std::size_t n) {
        return " is over the limit of " + std::to_string(n) + " bytes";
    };
    for (const char* name : {"room name", "property key", "method name", "game version",
                             "template path", "lobby keys"})
        if (what == name) return what + bytes(l.maxNameBytes);
    for (const char* text : {"nickname", "password", "token", "string value"})
        if (what == text) return what + bytes(l.maxStringBytes);
    return what + " is over the service's limits";
}

}  // namespace

std::size_t EncodedValueBytes(const Value& value) {
    std::vector<std::uint8_t> bytes;
    AppendValue(bytes, value);
    return bytes.size();
}

std::size_t EncodedBytes(const Message& message) {
    return PacketWriter::Encode(0, message).size();
}

std::string OverLimit(const Message& message, const WireLimits& limits) {
    const auto bytes = PacketWriter::Encode(0, message);
    if (bytes.size() > limits.maxPacketBytes)
        return "message of " + std::to_string(bytes.size()) + " bytes is over the limit of " +
               std::to_string(limits.maxPacketBytes);
    const ReadResult r = PacketReader::Read(bytes, limits);
    if (r.Ok()) return {};
    return Detail(r.detail, limits);
}

}  // namespace vx::net
