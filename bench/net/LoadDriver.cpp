// Load driver: K headless actors in rooms against vortanex-server over UDP loopback.
// Each actor streams states at a fixed rate and sends remote calls; the driver reports
// connected actors, relayed messages per second, relay latency, server CPU and memory.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>

#include "ServerProcess.h"
#include "SharedHost.h"
#include "Ticks.h"
#include "net/client/ClientSession.h"

namespace vx::bench {
namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int actors = 400;
    int roomSize = 8;
    double seconds = 10;
    double stateRate = 10;
    double rpcRate = 1;
    double sendRate = 0;      // an actor's sends per second, packed; 0: each message at once
    bool smallState = false;  // a position-only state instead of the game's player stream
    int threads = 4;
    double connectPerSecond = 2000;
    bool viaServer = false;
    int active = 0;           // > 0: only the first this many actors send
    double flushMs = 0;       // the server's flush interval
    int eventsPerUpdate = 0;  // the server's batch of received packets; 0: its default
    int packetBytes = 0;      // the server's packing target; 0: its default
    int ports = 1;            // the server's UDP ports; actors spread over them
    bool nap = true;          // sleep half a millisecond between passes
    std::string address;      // empty: start the server binary
    std::string binary = VX_SERVER_BINARY;
    std::string log = "/tmp/vortanex-load-server.log";
};

enum class Phase : int { Joining, Idle, Streaming, Stop };

struct Shared {
    Options opt;
    std::string address;
    std::vector<std::string> addresses;  // every port; actor i uses i mod count
    Clock::time_point epoch = Clock::now();
    std::atomic<Phase> phase{Phase::Joining};
    std::atomic<bool> measuring{false};
    std::atomic<int> joined{0};
    std::atomic<int> disconnected{0};
    std::atomic<std::uint64_t> received{0};
    std::mutex latencyMutex;
    std::vector<float> latenciesMs;

    double Now() const { return std::chrono::duration<double>(Clock::now() - epoch).count(); }
};

struct Actor {
    int index = 0;
    double startAt = 0;
    bool started = false;
    bool joined = false;
    double retryAt = 0;
    double phase = 0;  // where in each period this actor's ticks fall, 0..1
    bool streaming = false;
    double nextState = 0;
    double nextRpc = 0;
    std::int32_t view = 0;
    std::unique_ptr<PeerView> transport;
    std::unique_ptr<net::ClientSession> session;
};

std::string RoomOf(const Shared& sh, int index) {
    return "load-" + std::to_string(index / sh.opt.roomSize) + ": DM";
}

// A player's stream as the game writes it, with the send time first.
net::ValueArray PlayerState(double sentAt, int index) {
    return {sentAt,
            net::Vec3{1.0f * index, 0, 2},
            net::Quat{},
            "Player (" + std::to_string(index) + ") [3]",
            net::Vec3{0, 1.6f, 0},
            net::Quat{},
            "Team_1",
            "idle",
            "Null",
            "M4",
            "Running",
            false};
}

class Worker {
public:
    Worker(Shared& sh, std::vector<int> indices) : sh_(sh) {
        std::string error;
        net::EnetOptions options;
        options.maxPeers = indices.size() + 4;
        host_ = std::make_unique<SharedHost>(net::EnetTransport::Open(options, &error));
        for (int i : indices) {
            Actor a;
            a.index = i;
            a.startAt = i / sh.opt.connectPerSecond;
            a.transport = std::make_unique<PeerView>(*host_);
            net::ClientSettings cs;
            cs.nickname = "Player (" + std::to_string(i) + ") [3]";
            cs.pingInterval = 2.0;
            if (sh.opt.sendRate > 0) cs.sendInterval = 1.0 / sh.opt.sendRate;
            a.session = std::make_unique<net::ClientSession>(*a.transport, cs);
            actors_.push_back(std::move(a));
        }
    }

    void Run() {
        std::vector<float> samples;
        const double begin = sh_.Now();
        while (sh_.phase != Phase::Stop) {
            ++passes_;
            const double now = sh_.Now();
            host_->Pump();
            pumpedAt_ = sh_.Now();
            for (auto& a : actors_) Step(a, now, samples);
            host_->Host().Flush();
            if (sh_.measuring) maxPass_ = std::max(maxPass_, sh_.Now() - now);
            if (samples.size() > 4096) Publish(samples);
            if (sh_.opt.nap) std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        Publish(samples);
        passSeconds_ = (sh_.Now() - begin) / std::max<std::uint64_t>(1, passes_);
    }
    double PassMs() const { return passSeconds_ * 1000.0; }
    double MaxPassMs() const { return maxPass_ * 1000.0; }
    double MeanPingMs() const {
        double sum = 0;
        for (const auto& a : actors_) sum += a.session->RoundTripMs();
        return actors_.empty() ? 0 : sum / actors_.size();
    }

private:
    std::uint64_t passes_ = 0;
    double maxPass_ = 0;
    std::vector<float> rpcSamples_;
    std::vector<float> echoSamples_;
    std::vector<float> upSamples_;
    std::vector<float> pumpSamples_;
    double pumpedAt_ = 0;

public:
    std::vector<float>& RpcSamples() { return rpcSamples_; }
    std::vector<float>& EchoSamples() { return echoSamples_; }
    std::vector<float>& UpSamples() { return upSamples_; }
    std::vector<float>& PumpSamples() { return pumpSamples_; }

private:
    double passSeconds_ = 0;
    void Publish(std::vector<float>& samples) {
        std::lock_guard lock(sh_.latencyMutex);
        sh_.latenciesMs.insert(sh_.latenciesMs.end(), samples.begin(), samples.end());
        samples.clear();
    }

    void Step(Actor& a, double now, std::vector<float>& samples) {
        auto& s = *a.session;
        if (!a.started) {
            if (now < a.startAt) return;
            a.started = true;
            s.Connect(sh_.addresses[a.index % sh_.addresses.size()], "V2.0", 0);
        }
        s.Update(now);
        net::ClientEvent e;
        while (s.PollEvent(e)) OnEvent(a, e, now, samples);
        if (a.retryAt > 0 && now >= a.retryAt && s.State() == net::ClientState::Connected) {
            a.retryAt = 0;
            s.JoinRoom(RoomOf(sh_, a.index));
        }
        if (!a.joined || sh_.phase != Phase::Streaming) return;
        if (sh_.opt.active > 0 && a.index >= sh_.opt.active) return;
        const double statePeriod = 1.0 / sh_.opt.stateRate;
        const double rpcPeriod = 1.0 / std::max(sh_.opt.rpcRate, 0.001);
        if (!a.streaming) {
            // Anchored when streaming starts, not at the join, so the spread holds.
            a.streaming = true;
            a.nextState = now + a.phase * statePeriod;
            a.nextRpc = now + a.phase * rpcPeriod;
        }
        bool sent = false;
        if (now >= a.nextState) {
            s.SendState(a.view, sh_.opt.smallState ? net::ValueArray{now, net::Vec3{1, 0, 2}}
                                                   : PlayerState(now, a.index));
            a.nextState = NextTick(a.nextState, statePeriod, now);
            sent = true;
        }
        if (sh_.opt.rpcRate > 0 && now >= a.nextRpc) {
            s.SendRpc(a.view, "SyncWeaponsRPC", {"syncMachineGun", 1.5f, now, s.ServerTime()},
                      sh_.opt.viaServer ? net::RpcTarget::AllViaServer : net::RpcTarget::Others);
            a.nextRpc = NextTick(a.nextRpc, rpcPeriod, now);
            sent = true;
        }
        // Hand it to the host now, so it leaves with this pass's flush and not the next.
        if (sent) s.Update(now);
    }

    void OnEvent(Actor& a, net::ClientEvent& e, double now, std::vector<float>& samples) {
        auto& s = *a.session;
        if (std::holds_alternative<net::ConnectedEvent>(e)) {
            net::RoomOptions o;
            o.maxPlayers = static_cast<std::uint8_t>(sh_.opt.roomSize);
            if (a.index % sh_.opt.roomSize == 0)
                s.CreateRoom(RoomOf(sh_, a.index), o);
            else
                a.retryAt = now + 0.05;  // give the creator a moment
        } else if (std::holds_alternative<net::JoinRoomFailedEvent>(e)) {
            a.retryAt = now + 0.5;  // the room's creator is not in yet
        } else if (std::holds_alternative<net::JoinedRoomEvent>(e)) {
            a.joined = true;
            a.view = s.AllocateViewId();
            // Spread the actors' ticks over the period, as independent players would be.
            a.phase = std::fmod(a.index * 0.6180339887, 1.0);
            ++sh_.joined;
        } else if (auto* st = std::get_if<net::State>(&e)) {
            if (!sh_.measuring) return;
            ++sh_.received;
            if (auto* sent = st->values.empty() ? nullptr : st->values[0].Get<double>())
                samples.push_back(static_cast<float>((sh_.Now() - *sent) * 1000.0));
        } else if (auto* rpc = std::get_if<net::Rpc>(&e)) {
            if (!sh_.measuring) return;
            ++sh_.received;
            if (auto* sent = rpc->args.size() < 3 ? nullptr : rpc->args[2].Get<double>()) {
                const auto ms = static_cast<float>((sh_.Now() - *sent) * 1000.0);
                pumpSamples_.push_back(static_cast<float>((pumpedAt_ - *sent) * 1000.0));
                (rpc->sender == s.LocalActor() ? echoSamples_ : rpcSamples_).push_back(ms);
                if (auto* st = rpc->args.size() < 4 ? nullptr : rpc->args[3].Get<double>())
                    upSamples_.push_back(static_cast<float>((rpc->serverTime - *st) * 1000.0));
            }
        } else if (std::holds_alternative<net::DisconnectedEvent>(e)) {
            a.joined = false;
            ++sh_.disconnected;
        }
    }

    Shared& sh_;
    std::unique_ptr<SharedHost> host_;
    std::vector<Actor> actors_;
};

// One extra client on a host and thread of its own that echoes a call through the
// service every 20 ms: the service's relay latency without the driver's own queueing.
class Probe {
public:
    explicit Probe(Shared& sh) : sh_(sh) {
        transport_ = net::EnetTransport::Open({}, nullptr);
        session_ = std::make_unique<net::ClientSession>(*transport_);
    }
    void Run() {
        auto& s = *session_;
        s.Connect(sh_.address, "V2.0", 0);
        double nextCall = 0;
        while (sh_.phase != Phase::Stop) {
            const double now = sh_.Now();
            s.Update(now);
            net::ClientEvent e;
            while (s.PollEvent(e)) {
                if (std::holds_alternative<net::ConnectedEvent>(e)) s.CreateRoom("probe", {});
                if (auto* r = std::get_if<net::Rpc>(&e); r && sh_.measuring && !r->args.empty())
                    samples_.push_back(
                        static_cast<float>((sh_.Now() - *r->args[0].Get<double>()) * 1000.0));
            }
            if (s.State() == net::ClientState::Joined && now >= nextCall) {
                s.SendRpc(1, "probe", {sh_.Now()}, net::RpcTarget::AllViaServer);
                s.Update(now);  // send it now rather than on the next pass
                nextCall = now + 0.02;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
    std::vector<float>& Samples() { return samples_; }

private:
    Shared& sh_;
    std::unique_ptr<net::EnetTransport> transport_;
    std::unique_ptr<net::ClientSession> session_;
    std::vector<float> samples_;
};

float Percentile(std::vector<float>& v, double p) {
    if (v.empty()) return 0;
    auto k = static_cast<std::size_t>(p * (v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

double SelfCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

void Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace
}  // namespace vx::bench

int main(int argc, char** argv) {
    using namespace vx::bench;
    Shared sh;
    auto& o = sh.opt;
    CLI::App app{"Room service load driver (loopback only)"};
    app.add_option("--actors", o.actors)->capture_default_str();
    app.add_option("--room-size", o.roomSize)->capture_default_str();
    app.add_option("--seconds", o.seconds, "Measured time")->capture_default_str();
    app.add_option("--state-rate", o.stateRate, "States per second per actor")
        ->capture_default_str();
    app.add_option("--rpc-rate", o.rpcRate, "Calls per second per actor")->capture_default_str();
    app.add_option("--send-rate", o.sendRate,
                   "Sends per second per actor, messages packed between them (0: at once)");
    app.add_flag("--small-state", o.smallState, "Stream a time and a position only");
    app.add_option("--threads", o.threads, "Driver threads")->capture_default_str();
    app.add_option("--connect-rate", o.connectPerSecond)->capture_default_str();
    app.add_option("--ports", o.ports, "UDP ports the server listens on")->capture_default_str();
    app.add_option("--flush-ms", o.flushMs, "Server flush interval in milliseconds");
    app.add_option("--events-per-update", o.eventsPerUpdate,
                   "Server: received packets handled between two flushes (0: its default)");
    app.add_option("--packet-bytes", o.packetBytes, "Server: packing target in bytes");
    app.add_option("--active", o.active, "Only the first N actors send (0: all)");
    app.add_flag("!--busy", o.nap, "Driver threads spin instead of napping between passes");
    app.add_flag("--via-server", o.viaServer, "Calls go to all via the server (echoed back)");
    app.add_option("--address", o.address, "Use a running server instead of starting one");
    app.add_option("--server-binary", o.binary)->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    std::unique_ptr<ServerProcess> server;
    if (o.address.empty()) {
        std::vector<std::string> args{"--port",
                                      "0",
                                      "--game-version",
                                      "V2.0",
                                      "--max-connections",
                                      std::to_string(o.actors + 64),
                                      "--max-rooms",
                                      std::to_string(o.actors),
                                      // Every driven actor comes from loopback.
                                      "--max-per-address",
                                      std::to_string(o.actors + 64),
                                      "--half-open-per-address",
                                      std::to_string(o.actors + 64),
                                      "--max-half-open",
                                      std::to_string(o.actors + 64),
                                      "--rate",
                                      "1000",
                                      "--flush-interval",
                                      std::to_string(o.flushMs / 1000.0),
                                      "--status-interval",
                                      "5",
                                      "--ports",
                                      std::to_string(o.ports)};
        if (o.packetBytes > 0)
            args.insert(args.end(), {"--packet-bytes", std::to_string(o.packetBytes)});
        if (o.eventsPerUpdate > 0)
            args.insert(args.end(), {"--events-per-update", std::to_string(o.eventsPerUpdate)});
        server = std::make_unique<ServerProcess>(o.binary, args, o.log);
        const auto port = server->WaitForPort(10);
        if (port == 0) {
            std::fprintf(stderr, "server did not start (see %s)\n", o.log.c_str());
            return 1;
        }
        sh.address = "127.0.0.1:" + std::to_string(port);
        sh.addresses = {sh.address};
        if (o.ports > 1)
            for (auto extra : server->ExtraPorts(5))
                sh.addresses.push_back("127.0.0.1:" + std::to_string(extra));
    } else {
        sh.address = o.address;
        sh.addresses = {sh.address};
    }
    const double baseRss = server ? server->RssKiB() : 0;

    std::vector<std::unique_ptr<Worker>> workers;
    for (int t = 0; t < o.threads; ++t) {
        std::vector<int> mine;
        for (int i = t; i < o.actors; i += o.threads) mine.push_back(i);
        workers.push_back(std::make_unique<Worker>(sh, mine));
    }
    std::vector<std::thread> threads;
    for (auto& w : workers) threads.emplace_back([&w] { w->Run(); });
    Probe probe(sh);
    threads.emplace_back([&probe] { probe.Run(); });

    const double joinDeadline = sh.Now() + 30 + o.actors / o.connectPerSecond;
    while (sh.joined < o.actors && sh.Now() < joinDeadline) Sleep(0.1);
    const int joined = sh.joined;
    const double joinTime = sh.Now();
    Sleep(2.0);  // idle: connected and in rooms, nothing streaming
    const double idleRss = server ? server->RssKiB() : 0;

    sh.phase = Phase::Streaming;
    Sleep(2.0);  // warm-up
    const double cpu0 = server ? server->CpuSeconds() : 0;
    const double self0 = SelfCpuSeconds();
    const double t0 = sh.Now();
    sh.measuring = true;
    Sleep(o.seconds);
    sh.measuring = false;
    const double t1 = sh.Now();
    const double cpu1 = server ? server->CpuSeconds() : 0;
    const double self1 = SelfCpuSeconds();
    const double busyRss = server ? server->RssKiB() : 0;
    sh.phase = Phase::Stop;
    for (auto& t : threads) t.join();

    const double span = t1 - t0;
    double pass = 0, maxPass = 0;
    double ping = 0;
    for (auto& w : workers) {
        pass = std::max(pass, w->PassMs());
        maxPass = std::max(maxPass, w->MaxPassMs());
        ping += w->MeanPingMs() / workers.size();
    }
    auto lat = sh.latenciesMs;
    std::printf("actors asked %d, in rooms %d (after %.1f s), disconnected %d\n", o.actors, joined,
                joinTime, sh.disconnected.load());
    std::printf("relayed messages received: %.0f per second (%.0f per actor)\n", sh.received / span,
                sh.received / span / std::max(1, joined));
    std::vector<float> rpcLat;
    for (auto& w : workers)
        rpcLat.insert(rpcLat.end(), w->RpcSamples().begin(), w->RpcSamples().end());
    std::printf("call latency (reliable channel): p50 %.2f ms, p99 %.2f ms\n",
                Percentile(rpcLat, 0.5), Percentile(rpcLat, 0.99));
    std::vector<float> echo;
    for (auto& w : workers)
        echo.insert(echo.end(), w->EchoSamples().begin(), w->EchoSamples().end());
    if (!echo.empty())
        std::printf("own call echoed by the server: p50 %.2f ms, p99 %.2f ms\n",
                    Percentile(echo, 0.5), Percentile(echo, 0.99));
    std::vector<float> up;
    for (auto& w : workers) up.insert(up.end(), w->UpSamples().begin(), w->UpSamples().end());
    std::printf("  of which client->server (by the server clock): p50 %.2f ms, p99 %.2f ms\n",
                Percentile(up, 0.5), Percentile(up, 0.99));
    std::vector<float> pumped;
    for (auto& w : workers)
        pumped.insert(pumped.end(), w->PumpSamples().begin(), w->PumpSamples().end());
    std::printf("  of which until the driver read it off the socket: p50 %.2f ms\n",
                Percentile(pumped, 0.5));
    std::printf("driver CPU: %.2f cores over %d threads\n", (self1 - self0) / span, o.threads);
    std::printf("driver pass: %.2f ms mean, %.2f ms longest; mean ping %.2f ms\n", pass, maxPass,
                ping);
    std::printf(
        "probe (own host and thread), call echoed by the server: p50 %.2f ms, p99 %.2f ms\n",
        Percentile(probe.Samples(), 0.5), Percentile(probe.Samples(), 0.99));
    std::printf("relay latency (client->server->client): p50 %.2f ms, p99 %.2f ms, %zu samples\n",
                Percentile(lat, 0.50), Percentile(lat, 0.99), lat.size());
    if (server) {
        std::printf("server CPU: %.1f%% of one core\n", 100.0 * (cpu1 - cpu0) / span);
        std::printf(
            "server memory: base %.0f KiB, idle %.0f KiB (%.1f KiB per actor), busy %.0f KiB\n",
            baseRss, idleRss, joined ? (idleRss - baseRss) / joined : 0.0, busyRss);
    }
    return 0;
}
