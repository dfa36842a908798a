// libFuzzer target: any bytes through the packet reader and back, through a client session
// as a message from the service, through the room service as a packet from a player in a
// room on another lane, through the handshake guard as a datagram, over loopback into a
// listening transport's batched read, as a datagram sent past held acknowledgements, and
// as a direct datagram and the payload of one.
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "net/client/ClientSession.h"
#include "net/protocol/PacketPacker.h"
#include "net/protocol/PacketReader.h"
#include "net/protocol/PacketWriter.h"
#include "net/server/RoomService.h"
#include "net/transport/AckHold.h"
#include "net/transport/DirectPath.h"
#include "net/transport/EnetTransport.h"
#include "net/transport/EnetWire.h"
#include "net/transport/HandshakeGuard.h"

namespace {

using namespace vx::net;

void ExpectSameKinds(const std::vector<Message>& want, const ReadResult& again) {
    if (!again.Ok() || again.messages.size() != want.size()) std::abort();
    for (std::size_t i = 0; i < want.size(); ++i)
        if (again.messages[i].index() != want[i].index()) std::abort();
}

// Whatever was accepted must encode and read back the same way, by the writer and by
// the relay's packer (states in blocks).
void ReadAndReadBack(std::span<const std::uint8_t> bytes) {
    static PacketPacker packer;
    for (const auto& limits : {WireLimits{}, ClientWireLimits()}) {
        auto r = PacketReader::Read(bytes, limits);
        if (!r.Ok()) continue;
        ExpectSameKinds(r.messages,
                        PacketReader::Read(PacketWriter::Encode(r.seq, r.messages),
                                           ClientWireLimits()));
        std::vector<EncodedMessage> encoded;
        for (const auto& m : r.messages) encoded.push_back(packer.Add(m));
        std::size_t used = 0;
        const auto packed = packer.Pack(r.seq, encoded, SIZE_MAX, used);
        ExpectSameKinds(r.messages, PacketReader::Read(packed, ClientWireLimits()));
        packer.Clear();
    }
}

// Hands a session a script of events: connected, welcomed, in a room, then the input.
class ScriptedTransport final : public Transport {
public:
    std::deque<TransportEvent> script;
    PeerId Connect(const std::string&) override { return 1; }
    void Send(PeerId, Channel, std::span<const std::uint8_t>) override {}
    void Disconnect(PeerId) override {}
    bool Poll(TransportEvent& out) override {
        if (script.empty()) return false;
        out = std::move(script.front());
        script.pop_front();
        return true;
    }
    void Flush() override {}
    double RoundTripMs(PeerId) const override { return 0; }
    TransportStats Stats() const override { return {}; }
};

void ClientReads(std::span<const std::uint8_t> bytes) {
    ScriptedTransport t;
    ClientSession session(t);
    session.Connect("service", "V2.0", 0);
    RoomJoined joined;
    joined.name = "r";
    joined.actor = 2;
    joined.master = 1;
    joined.players = {{1, "a", false, {}}, {2, "b", false, {}}};
    auto received = [](std::vector<std::uint8_t> data) {
        return TransportEvent{TransportEvent::Kind::Received, 1, Channel::Reliable,
                              std::move(data)};
    };
    t.script.push_back({TransportEvent::Kind::Connected, 1, Channel::Reliable, {}});
    t.script.push_back(received(PacketWriter::Encode(1, Message(Welcome{1.0, 0, 10}))));
    t.script.push_back(received(PacketWriter::Encode(2, Message(joined))));
    t.script.push_back(received({bytes.begin(), bytes.end()}));
    session.Update(0.0);
    ClientEvent e;
    while (session.PollEvent(e)) {
    }
    session.Update(0.1);
    while (session.PollEvent(e)) {
    }
}

// A service with its rooms on two lanes run on their threads; each input brings two new
// players into a room, arrives from one of them on both channels, and both leave again.
void ServiceReads(std::span<const std::uint8_t> bytes) {
    static ScriptedTransport t;
    static RoomService service = [] {
        ServiceSettings s;
        s.lanePassMinWork = 0;
        return RoomService(s, t, 2);
    }();
    static PeerId next = 1;
    static double now = 0;
    const PeerId a = next++, b = next++;
    auto received = [](PeerId peer, Channel ch, std::vector<std::uint8_t> data) {
        return TransportEvent{TransportEvent::Kind::Received, peer, ch, std::move(data)};
    };
    for (PeerId p : {a, b}) {
        t.script.push_back({TransportEvent::Kind::Connected, p, Channel::Reliable, {}});
        t.script.push_back(
            received(p, Channel::Reliable, PacketWriter::Encode(1, Message(Hello{"", 0, "p"}))));
    }
    service.Update(now += 0.01);
    const std::string room = "r" + std::to_string(a % 4);
    t.script.push_back(received(a, Channel::Reliable,
                                PacketWriter::Encode(2, Message(CreateRoom{room, {}}))));
    service.Update(now += 0.01);
    t.script.push_back(received(b, Channel::Reliable,
                                PacketWriter::Encode(2, Message(JoinRoom{room, {}}))));
    t.script.push_back(received(a, Channel::Reliable, {bytes.begin(), bytes.end()}));
    t.script.push_back(received(a, Channel::Unreliable, {bytes.begin(), bytes.end()}));
    service.Update(now += 0.01);
    for (PeerId p : {a, b})
        t.script.push_back({TransportEvent::Kind::Disconnected, p, Channel::Reliable, {}});
    service.Update(now += 0.05);
}

// One listening ENet host for the guard to look at; nothing is ever serviced on it.
ENetHost* GuardHost() {
    static ENetHost* host = [] {
        enet_initialize();
        ENetAddress a{};
        enet_address_set_host(&a, "127.0.0.1");
        return enet_host_create(&a, 16, 2, 0, 0);
    }();
    return host;
}

void GuardReads(std::span<const std::uint8_t> bytes) {
    static HandshakeGuard strict{HandshakeLimits{}};
    static HandshakeGuard open{[] {
        HandshakeLimits l;
        l.requireCookie = false;
        return l;
    }()};
    static CookieConnector connector;
    ENetHost* host = GuardHost();
    if (!host) return;
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    host->receivedData = copy.data();
    host->receivedDataLength = copy.size();
    enet_address_set_host(&host->receivedAddress, "127.0.0.1");
    host->receivedAddress.port = 9;  // discard: cookie replies go nowhere
    host->serviceTime += 7;
    strict.OnDatagram(host);
    open.OnDatagram(host);
    connector.OnDatagram(host);
    strict.Sweep(host);
    host->receivedData = nullptr;
    host->receivedDataLength = 0;
}

// A listening transport and a socket aimed at it: each input arrives as one datagram, read by
// recvmmsg into the batch, copied into ENet's buffer (or skipped when too large) and handled
// by the guard and ENet, as a service's socket meets it.
struct LoopbackTarget {
    std::unique_ptr<EnetTransport> host;
    int fd = -1;
    sockaddr_in to{};
};

LoopbackTarget& Target() {
    static LoopbackTarget t = [] {
        LoopbackTarget made;
        EnetOptions o;
        o.bindHost = "127.0.0.1";
        o.maxPeers = 16;
        made.host = EnetTransport::Open(o, nullptr);
        made.fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        made.to.sin_family = AF_INET;
        made.to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (made.host) made.to.sin_port = htons(made.host->BoundPort());
        return made;
    }();
    return t;
}

void DatagramReads(std::span<const std::uint8_t> bytes) {
    auto& t = Target();
    if (!t.host || t.fd < 0) return;
    ::sendto(t.fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&t.to),
             sizeof t.to);
    t.host->Wait(0);
    TransportEvent e;
    while (t.host->Poll(e)) {
    }
    t.host->Flush();
}

// Acknowledgements held for the peer the input names, then the input sent as a datagram (it
// may carry them), every datagram read back at a socket of ours: an ENet datagram that
// left with acknowledgements joined must still read as one.
struct HoldTarget {
    int out = -1, in = -1;
    ENetAddress to{};
    AckHold hold{1000, ENET_HOST_DEFAULT_MTU};
};

HoldTarget& Holder() {
    static HoldTarget t = [] {
        HoldTarget made;
        made.out = ::socket(AF_INET, SOCK_DGRAM, 0);
        made.in = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(made.in, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        ::getsockname(made.in, reinterpret_cast<sockaddr*>(&a), &n);
        made.to.host = a.sin_addr.s_addr;
        made.to.port = ntohs(a.sin_port);
        return made;
    }();
    return t;
}

void HoldSends(std::span<const std::uint8_t> bytes) {
    auto& t = Holder();
    if (t.out < 0 || t.in < 0 || bytes.size() < 2) return;
    {
        AckHold::Scope scope(t.hold, t.out);
        // One acknowledgement for the peer in the input's header.
        std::uint8_t ack[2 + kAckCommandBytes] = {static_cast<std::uint8_t>(bytes[0] & 0x3F), bytes[1],
                                                  ENET_PROTOCOL_COMMAND_ACKNOWLEDGE};
        iovec a{ack, sizeof ack};
        t.hold.Send(&t.to, &a, 1);
        iovec v{const_cast<std::uint8_t*>(bytes.data()), bytes.size()};
        t.hold.Send(&t.to, &v, 1);
        t.hold.Release(0, true);
    }
    const WireKind kind = ReadWire(bytes).kind;
    const bool enet = kind != WireKind::Foreign && kind != WireKind::Direct;
    std::uint8_t got[4096];
    for (ssize_t n; (n = ::recv(t.in, got, sizeof got, MSG_DONTWAIT)) > 0;)
        if (enet && static_cast<std::size_t>(n) > bytes.size() &&
            ReadWire({got, static_cast<std::size_t>(n)}).kind == WireKind::Foreign)
            std::abort();
}

// A live route: the input as a datagram is refused (nobody without the key seals one); sealed
// as payload and tail it arrives whole once, never twice, and not with any byte changed.
void DirectReads(std::span<const std::uint8_t> bytes) {
    constexpr std::uint32_t kHost = 0x0100007F;
    static DirectPath sender, receiver;
    static const bool ready = [] {
        sender.Open(2, kHost, 2);
        return sender.Accept(2, receiver.Open(1, kHost, 1));
    }();
    if (!ready) std::abort();
    DirectPath::Opened got;
    if (receiver.Receive(bytes, kHost, 1, got) == DirectPath::Verdict::Accepted) std::abort();
    const std::size_t split = bytes.empty() ? 0 : bytes[0] % (bytes.size() + 1);
    std::vector<std::uint8_t> d(bytes.size() + DirectPath::kOverhead);
    if (sender.Seal(2, bytes.first(split), bytes.subspan(split), d) != d.size()) std::abort();
    std::vector<std::uint8_t> changed = d;
    changed[(bytes.empty() ? 0 : bytes.back()) % changed.size()] ^= 0x10;
    if (receiver.Receive(changed, kHost, 1, got) == DirectPath::Verdict::Accepted) std::abort();
    if (receiver.Receive(d, kHost, 1, got) != DirectPath::Verdict::Accepted || got.peer != 1 ||
        got.payload.size() != split || got.tail.size() != bytes.size() - split ||
        !std::equal(got.payload.begin(), got.payload.end(), bytes.begin()) ||
        !std::equal(got.tail.begin(), got.tail.end(), bytes.begin() + static_cast<std::ptrdiff_t>(split)))
        std::abort();
    if (receiver.Receive(d, kHost, 1, got) != DirectPath::Verdict::Stale) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    ReadAndReadBack(bytes);
    ClientReads(bytes);
    ServiceReads(bytes);
    GuardReads(bytes);
    DatagramReads(bytes);
    HoldSends(bytes);
    DirectReads(bytes);
    return 0;
}
