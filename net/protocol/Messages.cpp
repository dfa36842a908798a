// Names of message bodies for logs.
#include "net/protocol/Messages.h"

#include "net/protocol/Wire_generated.h"

namespace vx::net {

const char* OpName(std::uint8_t op) {
    if (op == 0 || op > static_cast<std::uint8_t>(wire::Body::MAX)) return "unknown";
    return wire::EnumNameBody(static_cast<wire::Body>(op));
}

}  // namespace vx::net
