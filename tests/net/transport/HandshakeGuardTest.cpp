// Handshake floods over loopback UDP: no peer without a cookie, few per address, short-lived.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "UdpFlood.h"
#include "net/transport/EnetTransport.h"

namespace vx::net::testing {
namespace {

using Clock = std::chrono::steady_clock;

class HandshakeGuardTest : public ::testing::Test {
protected:
    void Open(HandshakeLimits limits = {}) {
        EnetOptions o;
        o.bindHost = "127.0.0.1";
        o.maxPeers = 64;
        o.handshake = limits;
        server_ = EnetTransport::Open(o, nullptr);
        ASSERT_TRUE(server_);
        port_ = server_->BoundPort();
        server_->SetLog([this](const std::string& line) { log_.push_back(line); });
    }
    // Services the server for a while, as the room service's loop does.
    void Pump(double seconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) PumpOnce();
    }
    void PumpOnce() {
        server_->Wait(1);
        TransportEvent e;
        while (server_->Poll(e)) {
        }
        server_->Flush();
        for (auto& c : clients_) {
            while (c->Poll(e)) connected_ += e.kind == TransportEvent::Kind::Connected;
            c->Flush();
        }
    }
    // Seconds an honest client takes to connect, or a negative number after giveUp.
    double HonestConnect(double giveUp = 3.0) {
        clients_.push_back(EnetTransport::Open({}, nullptr));  // stays connected
        auto& client = clients_.back();
        const auto begin = Clock::now();
        client->Connect("127.0.0.1:" + std::to_string(port_));
        const int before = connected_;
        while (Clock::now() - begin < std::chrono::duration<double>(giveUp)) {
            PumpOnce();
            if (connected_ > before)
                return std::chrono::duration<double>(Clock::now() - begin).count();
        }
        return -1;
    }

    std::unique_ptr<EnetTransport> server_;
    std::uint16_t port_ = 0;
    std::vector<std::string> log_;
    std::vector<std::unique_ptr<EnetTransport>> clients_;  // pumped with the server
    int connected_ = 0;
};

TEST_F(HandshakeGuardTest, ConnectsWithoutACookieAllocateNoPeerAndAreCountedInTheLog) {
    Open();
    RawUdp flood("127.0.0.2");
    for (std::uint32_t i = 0; i < 5000; ++i) {
        flood.SendTo(port_, EnetConnectDatagram(i + 1, 0));
        if (i % 500 == 0) PumpOnce();
    }
    Pump(1.2);
    EXPECT_EQ(server_->ActivePeers(), 0u);
    EXPECT_GT(server_->Handshakes().badCookie, 4000u);
    ASSERT_FALSE(log_.empty());
    EXPECT_NE(log_.front().find("without a valid cookie"), std::string::npos) << log_.front();
    EXPECT_LE(log_.size(), 3u) << "one summary a second, not a line per attempt";
    const double took = HonestConnect();
    EXPECT_GE(took, 0);
    EXPECT_LT(took, 1.0);
}

TEST_F(HandshakeGuardTest, ACookieHolderGetsFewHalfOpenSlotsAndTheyExpireSoon) {
    HandshakeLimits limits;
    limits.halfOpenPerAddress = 4;
    limits.halfOpenTimeout = 0.5;
    Open(limits);
    RawUdp flood("127.0.0.3");
    const std::uint32_t cookie = flood.FetchCookie(port_, [&] { PumpOnce(); });
    ASSERT_NE(cookie, 0u);
    // Another address's cookie, or one for another port, is worth nothing.
    RawUdp other("127.0.0.4");
    other.SendTo(port_, EnetConnectDatagram(1, cookie));
    // Connects that never finish the handshake, from the address the cookie was made for.
    for (std::uint32_t i = 0; i < 2000; ++i)
        flood.SendTo(port_, EnetConnectDatagram(i + 1, cookie));
    Pump(0.2);
    EXPECT_EQ(server_->ActivePeers(), limits.halfOpenPerAddress);
    EXPECT_GT(server_->Handshakes().overLimit, 1000u);
    EXPECT_GE(server_->Handshakes().badCookie, 1u);
    const double took = HonestConnect();  // from 127.0.0.1: its own share of slots
    EXPECT_GE(took, 0);
    EXPECT_LT(took, 1.0);
    Pump(0.8);
    EXPECT_EQ(server_->ActivePeers(), 1u) << "the unfinished handshakes were dropped";
    EXPECT_EQ(server_->Handshakes().timedOut, limits.halfOpenPerAddress);
}

TEST_F(HandshakeGuardTest, OpenConnectionsPerAddressAreLimited) {
    HandshakeLimits limits;
    limits.openPerAddress = 2;
    Open(limits);
    EXPECT_GE(HonestConnect(), 0);
    EXPECT_GE(HonestConnect(), 0);
    EXPECT_LT(HonestConnect(1.0), 0);
}

}  // namespace
}  // namespace vx::net::testing
