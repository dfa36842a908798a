// How the in-process network treats datagrams on one direction of a link.
#pragma once

namespace vx::net {

struct LinkConditions {
    double latency = 0.0;        // seconds, one way
    double jitter = 0.0;         // seconds, uniform extra delay in [0, jitter]
    double loss = 0.0;           // probability a datagram is lost (reliable: resent later)
    double duplicate = 0.0;      // probability an unreliable datagram arrives twice
    double reorder = 0.0;        // probability a datagram is held back by reorderDelay
    double reorderDelay = 0.03;  // seconds
};

}  // namespace vx::net
