// Whether one message, sent alone, passes a reader's limits: what a sender checks first.
#pragma once

#include <string>

#include "net/protocol/Messages.h"
#include "net/protocol/WireLimits.h"

namespace vx::net {

// Empty when `limits` accept the message; otherwise what is over ("room name is over the
// limit of 128 bytes"). Runs the reader itself, so sender and receiver cannot disagree.
std::string OverLimit(const Message& message, const WireLimits& limits);

// The bytes the message takes in a packet of its own.
std::size_t EncodedBytes(const Message& message);
// The bytes of one value in its compact form.
std::size_t EncodedValueBytes(const Value& value);

}  // namespace vx::net
