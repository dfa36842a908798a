// NetworkSettings: where the room service is and how the client talks to it.
#pragma once

#include <cstdint>
#include <string>

namespace vx {

namespace net {
class Transport;
}

struct NetworkSettings {
    std::string serverAddress = "127.0.0.1";  // host of the service (embedded or remote)
    std::uint16_t serverPort = 5055;
    // Used instead of a UDP socket when set (the in-process network of tests); not owned and
    // must outlive the World's network client.
    net::Transport* transport = nullptr;
    std::string gameVersion = "V2.0";  // when a region is chosen before any connect
    int region = 0;                    // "eu"
    std::string nickname;
    int sendRate = 30;           // outgoing packets per second the game asks for
    int serializationRate = 10;  // observed-state ticks per second until the service says
    bool offlineMode = false;
};

}  // namespace vx
