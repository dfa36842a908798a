// Room fixture: fixed frame time, seeded network, events drained every frame.
#include "RoomFixture.h"

namespace vx::net::testing {

// Runs one service and its clients on simulated time. StartService has to come before any
// stepping, which uses the service. The helpers build on each other: InRoom calls Connected, which
// calls AddClient, and the first two step until the wanted state or a frame limit. Step moves
// events from each session into its client's list, which Calls and the tests read.
std::vector<std::string> TestClient::Calls() const {
    std::vector<std::string> out;
    for (const auto& rpc : All<Rpc>()) out.push_back(rpc.method);
    return out;
}

void RoomFixture::StartService(ServiceSettings settings) {
    if (settings.gameVersions.empty()) settings.gameVersions = {kVersion};
    settings.lanePassMinWork = 0;  // lanes, when there are several, always on their threads
    serverEndpoint_ = net_.CreateEndpoint(kServer);
    service_ = std::make_unique<RoomService>(std::move(settings), *serverEndpoint_, lanes_);
}

// Clients are held by pointer, so the returned reference stays valid as more are added.
TestClient& RoomFixture::AddClient(const std::string& nickname, ClientSettings settings) {
    auto c = std::make_unique<TestClient>();
    c->address = "client-" + std::to_string(clients_.size() + 1);
    c->endpoint = net_.CreateEndpoint(c->address);
    settings.nickname = nickname;
    c->session = std::make_unique<ClientSession>(*c->endpoint, settings);
    clients_.push_back(std::move(c));
    return *clients_.back();
}

TestClient& RoomFixture::Connected(const std::string& nickname, std::uint8_t region) {
    auto& c = AddClient(nickname);
    c->Connect(kServer, kVersion, region);
    // Fifty frames of 0.02 s give one simulated second. Missing the state is a non-fatal failure,
    // so the client is returned anyway.
    for (int i = 0; i < 50 && c->State() != ClientState::Connected; ++i) Step();
    EXPECT_EQ(c->State(), ClientState::Connected) << nickname;
    return c;
}

TestClient& RoomFixture::InRoom(const std::string& nickname, const std::string& room,
                                RoomOptions options) {
    auto& c = Connected(nickname);
    // The first client in creates the room with its options; for later ones only the password is
    // used.
    if (service_->FindRoom(0, room))
        c->JoinRoom(room, options.password);
    else
        c->CreateRoom(room, options);
    for (int i = 0; i < 50 && c->State() != ClientState::Joined; ++i) Step();
    EXPECT_EQ(c->State(), ClientState::Joined) << nickname;
    return c;
}

void RoomFixture::Step(int frames) {
    for (int f = 0; f < frames; ++f) {
        now_ += kFrame;
        net_.AdvanceTo(now_);
        service_->Update(now_);
        // Advancing again to the same time lets the network handle what the service just sent
        // before the clients update.
        net_.AdvanceTo(now_);
        for (auto& c : clients_) {
            c->session->Update(now_);
            // A paused client's session still updates, but its events stay unpolled until it
            // resumes.
            if (c->paused) continue;
            ClientEvent e;
            while (c->session->PollEvent(e)) c->events.push_back(std::move(e));
        }
    }
}

void RoomFixture::SendRaw(TestClient& c, Channel channel, const std::vector<std::uint8_t>& bytes) {
    // The session's only peer is the service; its ids start at 1.
    c.endpoint->Send(1, channel, bytes);
}

}  // namespace vx::net::testing
