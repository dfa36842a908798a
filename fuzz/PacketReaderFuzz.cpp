// libFuzzer target: any bytes through the packet reader, and what it accepts back again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "net/protocol/PacketReader.h"
#include "net/protocol/PacketWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    for (const auto& limits : {vx::net::WireLimits{}, vx::net::ClientWireLimits()}) {
        auto r = vx::net::PacketReader::Read(bytes, limits);
        if (!r.Ok()) continue;
        // Whatever was accepted must encode and read back the same way.
        auto again = vx::net::PacketReader::Read(vx::net::PacketWriter::Encode(r.seq, r.messages),
                                                 vx::net::ClientWireLimits());
        if (!again.Ok() || again.messages.size() != r.messages.size()) std::abort();
        for (std::size_t i = 0; i < r.messages.size(); ++i)
            if (again.messages[i].index() != r.messages[i].index()) std::abort();
    }
    return 0;
}
