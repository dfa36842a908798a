// One room service and N client sessions on the in-process network, stepped together.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/client/ClientSession.h"
#include "net/server/RoomService.h"
#include "net/transport/InProcessEndpoint.h"
#include "net/transport/InProcessNetwork.h"

// A test binary built with another count runs every room of its tests on lanes of their own.
#ifndef VX_SERVICE_LANES
#define VX_SERVICE_LANES 1
#endif

namespace vx::net::testing {

inline constexpr const char* kServer = "service";
inline constexpr const char* kVersion = "V2.0";

struct TestClient {
    std::string address;
    std::unique_ptr<InProcessEndpoint> endpoint;
    std::unique_ptr<ClientSession> session;
    std::vector<ClientEvent> events;  // everything drained so far
    bool paused = false;              // stops draining, as a loading scene would

    ClientSession* operator->() { return session.get(); }

    template <typename E>
    std::vector<E> All() const {
        std::vector<E> out;
        for (const auto& e : events)
            if (auto* p = std::get_if<E>(&e)) out.push_back(*p);
        return out;
    }
    template <typename E>
    std::size_t Count() const {
        return All<E>().size();
    }
    // Method names of the calls received, in order.
    std::vector<std::string> Calls() const;
};

class RoomFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 0.02;

    explicit RoomFixture(std::uint64_t seed = 7) : net_(seed) {}

    void StartService(ServiceSettings settings = {});
    TestClient& AddClient(const std::string& nickname, ClientSettings settings = {});
    // Connected and welcomed.
    TestClient& Connected(const std::string& nickname, std::uint8_t region = 0);
    // Creates the room (or joins it when it exists) and steps until inside.
    TestClient& InRoom(const std::string& nickname, const std::string& room,
                       RoomOptions options = {});

    void Step(int frames = 1);
    void StepFor(double seconds) { Step(static_cast<int>(seconds / kFrame + 0.5)); }
    // Sends raw bytes from a client's endpoint, as a hostile client would.
    void SendRaw(TestClient& c, Channel channel, const std::vector<std::uint8_t>& bytes);

    InProcessNetwork net_;
    std::unique_ptr<InProcessEndpoint> serverEndpoint_;
    std::unique_ptr<RoomService> service_;
    std::vector<std::unique_ptr<TestClient>> clients_;
    double now_ = 0;
    PeerId lastServerPeer_ = kNoPeer;
    std::size_t lanes_ = VX_SERVICE_LANES;
};

}  // namespace vx::net::testing
