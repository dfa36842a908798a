// What a room needs from the service around it.
#pragma once

#include <string>

#include "net/protocol/Messages.h"
#include "net/protocol/PacketPacker.h"
#include "net/server/ServiceSettings.h"
#include "net/transport/Transport.h"

namespace vx::net {

class RoomContext {
public:
    virtual ~RoomContext() = default;
    virtual void Send(PeerId peer, Channel channel, const Message& message) = 0;
    // For one message to many: encode it once, then send the same bytes to each.
    virtual EncodedMessage Encode(const Message& message) = 0;
    virtual void SendEncoded(PeerId peer, Channel channel, EncodedMessage message) = 0;
    virtual void Refuse(PeerId peer, std::uint8_t op, Refusal code) = 0;
    virtual double Now() const = 0;
    virtual const ServiceSettings& Settings() const = 0;
    virtual std::string NewToken() = 0;
    // Bytes buffered in every room's event cache, as last counted.
    virtual std::size_t CachedBytesTotal() const = 0;
};

}  // namespace vx::net
