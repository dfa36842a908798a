// Load driver: K headless actors in rooms against vortanex-server over UDP loopback, and
// the same work against a bare ENet relay. Each actor streams states at a fixed rate and
// sends remote calls; the driver prints one table: players, relayed messages and
// datagrams per second, relay latency, loss, server CPU and memory per player.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sched.h>
#include <sstream>
#include <mutex>
#include <thread>

#include "BareLoad.h"
#include "LoadShared.h"
#include "ServerProcess.h"
#include "SharedHost.h"
#include "Ticks.h"
#include "apps/common/CommandLine.h"
#include "net/client/ClientSession.h"
#include "net/protocol/PacketWriter.h"
#include "net/server/RoomService.h"

namespace vx::bench {
namespace {

// One simulated player, stepped by a single Worker thread. It moves from started to joined to
// streaming; a failed connect clears started and moves startAt, so the same path runs again. The
// times are seconds on the clock of Shared::Now().
struct Actor {
    int index = 0;
    double startAt = 0;
    bool started = false;
    bool joined = false;
    // Zero means no join is pending; a positive value is the earliest time at which Step asks to
    // join the room.
    double retryAt = 0;
    double phase = 0;  // where in each period this actor's ticks fall, 0..1
    bool streaming = false;
    double nextState = 0;
    double nextRpc = 0;
    std::int32_t view = 0;
    // The session is built on a reference to this transport, so the transport is declared first
    // and destroyed last. Both live on the heap, so moving an Actor into the vector leaves that
    // reference valid.
    std::unique_ptr<PeerView> transport;
    std::unique_ptr<net::ClientSession> session;
};

// Neighbouring indices share a room: with a room size of 8, actors 16 to 23 all get "load-2: DM".
// Creator and joiners must build the same string, or the joins fail.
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

// The same player in the stream's compact form: positions in 2 cm steps, rotations packed
// into 32 bits, team and stance as small ids, names, clips and weapon only in the tick
// once a second that carries them all (null otherwise). Fifteen values after the time.
net::ValueArray CompactState(double sentAt, int index) {
    // Tenths of a second, whatever the state rate is. For actor 7 at 12.34 s the tick is 123 and
    // (123 + 7) % 10 is 0, so that state carries its texts. Adding the index staggers the full
    // states across actors. At 20 states a second, two of them can share a full tick.
    const auto tick = static_cast<std::int64_t>(sentAt * 10);
    const bool full = (tick + index) % 10 == 0;
    auto coordinate = [&](int salt) {
        // Stays within -2500 to 2499, which is about 50 m either way in 2 cm steps. Actor 7 with
        // salt 0 at tick 123 gives 259 + 123 - 2500 = -2118.
        return static_cast<std::int32_t>((index * 37 + salt * 11 + tick) % 5000 - 2500);
    };
    auto text = [&](const char* value) { return full ? net::Value(std::string(value)) : net::Value(); };
    return {sentAt,
            coordinate(0),
            coordinate(1),
            coordinate(2),
            static_cast<std::int32_t>(tick % 4096),
            full ? net::Value("Player (" + std::to_string(index) + ") [3]") : net::Value(),
            std::int32_t{3},
            std::int32_t{80},
            std::int32_t{-5},
            static_cast<std::int32_t>((tick * 3) % 4096),
            std::uint8_t{1},
            text("idle"),
            text("Null"),
            text("M4"),
            std::uint8_t{1},
            false};
}

// All three forms put the send time first as a double, because OnEvent reads values[0] back to
// compute the latency. The small form wins when both flags are set.
net::ValueArray StateOf(const Options& o, double now, int index) {
    if (o.smallState) return net::ValueArray{now, net::Vec3{1, 0, 2}};
    return o.compactState ? CompactState(now, index) : PlayerState(now, index);
}

// RunOnce encodes this call just to learn its size for the bare relay. It has to keep the method
// name and argument types of the SendRpc in Step, or the two targets carry calls of different
// sizes.
net::Rpc CallOf(double now) {
    net::Rpc r;
    r.method = "SyncWeaponsRPC";
    r.args = {"syncMachineGun", 1.5f, now, now};
    return r;
}

// One driver thread's share of the actors, all on one ENet host. Each pass of Run receives, steps
// the actors and flushes once, so what they send in a pass goes out together. Samples collect in
// plain vectors owned by the thread and reach Shared through Publish; the other results are to be
// read after the thread has been joined.
class Worker {
public:
    Worker(Shared& sh, std::vector<int> indices) : sh_(sh) {
        std::string error;
        net::EnetOptions options;
        options.maxPeers = indices.size() + 4;
        options.socketBufferBytes = kDriverSocketBytes;
        // Zero is a real setting here, so it is passed on; a negative value leaves the transport's
        // default in place.
        if (sh.opt.ackHoldMs >= 0) options.ackHoldMs = static_cast<std::uint32_t>(sh.opt.ackHoldMs);
        if (sh.opt.pingMs >= 0) options.pingIntervalMs = static_cast<std::uint32_t>(sh.opt.pingMs);
        host_ = std::make_unique<SharedHost>(net::EnetTransport::Open(options, &error));
        for (int i : indices) {
            Actor a;
            a.index = i;
            // Spreads the connects out: at 2000 a second, actor 400 starts 0.2 s into the run.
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
            // Read before the pump and used for the whole pass. States and calls carry this time,
            // so the measured latency includes the wait behind the actors stepped earlier in the
            // sender's pass.
            const double now = sh_.Now();
            host_->Pump();
            // Taken when receiving is done. Against a message's arrival time in OnEvent it
            // separates the delay up to the pump from the time spent stepping the actors ahead of
            // the recipient.
            pumpedAt_ = sh_.Now();
            for (auto& a : actors_) Step(a, now, samples);
            host_->Host().Flush();
            const auto wire = host_->Host().Stats();
            // The totals are fixed in the first pass that sees measuring turn false. A worker that
            // stopped without such a pass would report zero datagrams and bytes.
            counters_.Track(sh_.measuring, wire.datagramsReceived, wire.wireBytesReceived);
            if (sh_.measuring) maxPass_ = std::max(maxPass_, sh_.Now() - now);
            // Handing over in batches keeps the shared mutex out of most passes. Publish clears
            // both vectors, and the call after the loop delivers the remainder.
            if (samples.size() > 4096) sh_.Publish(samples, service_);
            if (sh_.opt.nap) std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        sh_.Publish(samples, service_);
        // The mean covers the nap as well as the work, unlike maxPass_, which is taken before the
        // nap. The lower bound of 1 avoids dividing by zero when the loop body never ran.
        passSeconds_ = (sh_.Now() - begin) / std::max<std::uint64_t>(1, passes_);
    }
    const WireCounters& Counters() const { return counters_; }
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
    // Filled beside the samples passed through Step and published in the same call: the same
    // latency less the wait for the send tick.
    std::vector<float> service_;
    WireCounters counters_;

    // Advances one actor: connect when its time comes, drain the session's events, retry a pending
    // join, then send whatever is due. The early returns sit after the update, so actors that do
    // not send still receive and are counted.
    void Step(Actor& a, double now, std::vector<float>& samples) {
        auto& s = *a.session;
        if (!a.started) {
            if (now < a.startAt) return;
            a.started = true;
            // Actors go round the server's ports by index: with three addresses, actor 7 uses the
            // second one (7 % 3 = 1).
            s.Connect(sh_.addresses[a.index % sh_.addresses.size()], "V2.0", 0);
        }
        s.Update(now);
        net::ClientEvent e;
        while (s.PollEvent(e)) OnEvent(a, e, now, samples);
        // If the session is not in the Connected state yet, retryAt stays set and the join goes
        // out in a later pass. It is cleared before joining so that one request is made per retry.
        if (a.retryAt > 0 && now >= a.retryAt && s.State() == net::ClientState::Connected) {
            a.retryAt = 0;
            s.JoinRoom(RoomOf(sh_, a.index));
        }
        if (!a.joined || sh_.phase != Phase::Streaming) return;
        if (sh_.opt.active > 0 && a.index >= sh_.opt.active) return;
        const double statePeriod = 1.0 / sh_.opt.stateRate;
        // The floor keeps the division finite at a call rate of 0; the check on rpcRate further
        // down then keeps calls from being sent at all.
        const double rpcPeriod = 1.0 / std::max(sh_.opt.rpcRate, 0.001);
        if (!a.streaming) {
            // Anchored when streaming starts, not at the join, so the spread holds.
            a.streaming = true;
            // With 10 states a second, actor 1 has phase 0.618 and sends its first state 61.8 ms
            // after it starts streaming.
            a.nextState = now + a.phase * statePeriod;
            a.nextRpc = now + a.phase * rpcPeriod;
        }
        bool sent = false;
        if (now >= a.nextState) {
            s.SendState(a.view, StateOf(sh_.opt, now, a.index));
            // Counted while measuring, as receipts are in OnEvent, so that RunOnce can set one
            // against the other for the loss.
            if (sh_.measuring) ++sh_.statesSent;
            a.nextState = NextTick(a.nextState, statePeriod, now);
            sent = true;
        }
        if (sh_.opt.rpcRate > 0 && now >= a.nextRpc) {
            // OnEvent picks the arguments by position: the third is the send time on the driver's
            // clock, the fourth the sender's view of the server's time. Reordering them breaks the
            // latency samples.
            s.SendRpc(a.view, "SyncWeaponsRPC", {"syncMachineGun", 1.5f, now, s.ServerTime()},
                      sh_.opt.viaServer ? net::RpcTarget::AllViaServer : net::RpcTarget::Others);
            a.nextRpc = NextTick(a.nextRpc, rpcPeriod, now);
            sent = true;
        }
        // Hand it to the host now, so it leaves with this pass's flush and not the next.
        if (sent) s.Update(now);
    }

    // Turns session events into the actor's progress and into samples. Messages that arrive
    // outside the measurement are dropped here, so joining and warm-up leave no trace in the
    // figures.
    void OnEvent(Actor& a, net::ClientEvent& e, double now, std::vector<float>& samples) {
        auto& s = *a.session;
        if (std::holds_alternative<net::ConnectedEvent>(e)) {
            net::RoomOptions o;
            o.maxPlayers = static_cast<std::uint8_t>(sh_.opt.roomSize);
            // The lowest index in each room creates it: with a room size of 8, actor 16 creates
            // and 17 to 23 join 50 ms later. The creator often runs on another thread, so a join
            // may still come too early; it is then repeated every half second.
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
            // An empty state, or one whose first value is not a double, still counts as received
            // but gives no latency sample.
            if (auto* sent = st->values.empty() ? nullptr : st->values[0].Get<double>()) {
                // Sender and recipient are in the same process and use the same epoch, so the
                // difference needs no clock synchronisation.
                const double ms = (sh_.Now() - *sent) * 1000.0;
                samples.push_back(static_cast<float>(ms));
                // This recipient's slot of the service's send tick.
                const double tick = sh_.opt.tickHz > 0 ? 1.0 / sh_.opt.tickHz : 0;
                constexpr int kSlots = net::RoomService::kTickSlots;
                // At 20 ticks a second the tick is 50 ms, and an actor number of half of kSlots
                // falls 25 ms into it. With tickHz at 0 both tick and offset are 0.
                const double offset = tick * (s.LocalActor() % kSlots) / kSlots;
                service_.push_back(
                    static_cast<float>(ms - TickWait(st->serverTime, tick, offset) * 1000.0));
            }
        } else if (auto* rpc = std::get_if<net::Rpc>(&e)) {
            if (!sh_.measuring) return;
            ++sh_.calls;
            // A call shorter than three arguments gives no sample. With four, the sender's server
            // time is set against the call's own serverTime, which yields the upward part of the
            // trip without the way back down.
            if (auto* sent = rpc->args.size() < 3 ? nullptr : rpc->args[2].Get<double>()) {
                const auto ms = static_cast<float>((sh_.Now() - *sent) * 1000.0);
                pumpSamples_.push_back(static_cast<float>((pumpedAt_ - *sent) * 1000.0));
                (rpc->sender == s.LocalActor() ? echoSamples_ : rpcSamples_).push_back(ms);
                if (auto* st = rpc->args.size() < 4 ? nullptr : rpc->args[3].Get<double>())
                    upSamples_.push_back(static_cast<float>((rpc->serverTime - *st) * 1000.0));
            }
        } else if (std::holds_alternative<net::DisconnectedEvent>(e)) {
            // A connect that timed out on a loaded machine tries again, as a player would;
            // otherwise its room would wait for it for the whole run.
            if (!a.joined && sh_.phase == Phase::Joining) {
                a.started = false;
                a.startAt = now + 1.0;
            }
            // Cleared after the check above, which needs the old value to tell a failed connect
            // from a lost player. The shared joined count is not lowered, so a row's player count
            // includes those who dropped out later.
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
        // Uses the first port, whatever the number of ports the actors are spread over.
        s.Connect(sh_.address, "V2.0", 0);
        double nextCall = 0;
        while (sh_.phase != Phase::Stop) {
            const double now = sh_.Now();
            s.Update(now);
            net::ClientEvent e;
            while (s.PollEvent(e)) {
                // The probe is alone in this room, so the calls that come back are its own, echoed
                // by the server.
                if (std::holds_alternative<net::ConnectedEvent>(e)) s.CreateRoom("probe", {});
                if (auto* r = std::get_if<net::Rpc>(&e); r && sh_.measuring && !r->args.empty())
                    samples_.push_back(
                        static_cast<float>((sh_.Now() - *r->args[0].Get<double>()) * 1000.0));
            }
            if (s.State() == net::ClientState::Joined && now >= nextCall) {
                // Stamps the call with a fresh time rather than the pass's, so the sample leaves
                // out the work done earlier in this pass. Calls start as soon as the room is
                // joined, but they are recorded only while measuring.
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

// Moves the driver off the server's cores, so the two do not share them.
void KeepOff(const std::string& cpus) {
    // Within the cores the driver was given, so it can run beside a job pinned elsewhere.
    cpu_set_t set;
    CPU_ZERO(&set);
    // If the current mask cannot be read, start from all the cores the machine reports.
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        for (int c = 0; c < CPU_SETSIZE && c < static_cast<int>(std::thread::hardware_concurrency()); ++c)
            CPU_SET(c, &set);
    std::stringstream list(cpus);
    // "2-5,8" clears cores 2 to 5 and core 8. A part that does not start with a number makes stoi
    // throw.
    for (std::string part; std::getline(list, part, ',');) {
        const auto dash = part.find('-');
        const int lo = std::stoi(part.substr(0, dash));
        const int hi = dash == std::string::npos ? lo : std::stoi(part.substr(dash + 1));
        for (int c = lo; c <= hi; ++c) CPU_CLR(c, &set);
    }
    // Sets the calling thread's mask, which threads created later inherit. If the list covers all
    // the allowed cores, the set is empty, the call fails and the driver stays where it was.
    sched_setaffinity(0, sizeof set, &set);
}

// The machine is shared: every figure is read beside how busy it was.
double LoadAverage() {
    double one = 0;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &one) != 1) one = 0;
        std::fclose(f);
    }
    return one;
}

// The kernel's UDP drop counters, machine-wide (what `nstat` shows): a full receive buffer
// on either side, a send the kernel refused, and every datagram it could not deliver.
struct UdpDrops {
    // Running totals kept by the kernel, so just the difference between two readings means
    // anything.
    std::uint64_t inErrors = 0, rcvbuf = 0, sndbuf = 0;
};

UdpDrops ReadUdpDrops() {
    UdpDrops d;
    std::FILE* f = std::fopen("/proc/net/snmp", "r");
    if (!f) return d;
    char names[1024], values[1024];
    // The Udp block is a line of names and a line of values, in the same order.
    while (std::fgets(names, sizeof names, f)) {
        // The colon and space keep the UdpLite lines from matching. The first match is the line of
        // names, and reading the next line there pairs it with its values.
        if (std::strncmp(names, "Udp: ", 5) != 0 || !std::fgets(values, sizeof values, f)) continue;
        std::istringstream n(names + 5), v(values + 5);
        std::string name;
        std::uint64_t value = 0;
        while (n >> name && v >> value) {
            if (name == "InErrors") d.inErrors = value;
            if (name == "RcvbufErrors") d.rcvbuf = value;
            if (name == "SndbufErrors") d.sndbuf = value;
        }
        break;
    }
    std::fclose(f);
    return d;
}

void Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// One line of the table.
struct Row {
    std::string target;
    int players = 0;
    double relayedPerSecond = 0;
    double datagramsPerSecond = 0;  // received by the players
    // Collect first adds up raw bytes here; RunOnce then divides by the time and the players. The
    // datagrams field above is handled the same way, by time alone.
    double bytesPerPlayer = 0;      // per second, down
    float p50 = 0, p99 = 0;         // send to receipt, ms
    float serviceP99 = 0;           // the same less the wait for the send tick
    double loss = 0;
    double cpu = 0;  // share of one core
    double kibPerPlayer = 0;
    int disconnected = 0;
    double load = 0;  // the machine's one-minute load average at the end of the measurement

    // The check on players matters: a run whose server did not start leaves latency and loss at 0
    // and would otherwise pass.
    bool Passes() const { return serviceP99 <= 10.0f && loss <= 0.01 && players > 0; }
};

std::unique_ptr<ServerProcess> StartServer(const Options& o, bool bare, int actors) {
    std::vector<std::string> args;
    std::string binary = bare ? o.bareBinary : o.binary;
    if (bare) {
        // The relay takes its arguments by position: port, peers per port, number of ports. Port 0
        // lets the system choose. For 8000 actors on 3 ports the peer limit is 2666 + 64 = 2730.
        args = {"0", std::to_string(actors / o.ports + 64), std::to_string(o.ports)};
    } else {
        args = {"--port", "0", "--game-version", "V2.0", "--max-connections",
                std::to_string(actors + 64), "--max-rooms", std::to_string(actors), "--rate",
                "1000", "--send-rate", std::to_string(o.tickHz), "--status-interval", "1",
                // Every player comes from loopback.
                "--max-per-address", std::to_string(actors + 64), "--half-open-per-address",
                std::to_string(actors + 64), "--max-half-open", std::to_string(actors + 64),
                "--ports", std::to_string(o.ports), "--threads", std::to_string(o.serverThreads)};
        if (o.passUsPerPeer >= 0)
            args.insert(args.end(), {"--pass-us-per-peer", std::to_string(o.passUsPerPeer)});
        if (o.ackHoldMs >= 0) args.insert(args.end(), {"--ack-hold-ms", std::to_string(o.ackHoldMs)});
        if (o.packetBytes > 0) args.insert(args.end(), {"--packet-bytes", std::to_string(o.packetBytes)});
        if (o.eventsPerUpdate > 0)
            args.insert(args.end(), {"--events-per-update", std::to_string(o.eventsPerUpdate)});
    }
    if (!o.serverCpus.empty()) {
        // The binary has to go into the arguments before the variable is overwritten, giving
        // "taskset -c 0-3 server --port 0 ...". taskset replaces itself with the server, so the
        // process started is still the one whose CPU time and memory are read.
        args.insert(args.begin(), {"-c", o.serverCpus, binary});
        binary = "/usr/bin/taskset";
    }
    return std::make_unique<ServerProcess>(binary, args, bare ? o.log + ".bare" : o.log);
}

template <typename W>
void Collect(std::vector<std::unique_ptr<W>>& workers, Row& row) {
    for (auto& w : workers) {
        row.datagramsPerSecond += w->Counters().datagrams;
        row.bytesPerPlayer += w->Counters().bytes;
    }
}

constexpr int kPeersPerHost = 4000;  // under ENet's 4095, for the refused and the late

// Runs one target at one player count: start the server, let the actors join, read idle memory,
// stream, measure, stop, then work out the row. The threads follow sh.phase and sh.measuring,
// which this function alone changes, in that order.
Row RunOnce(const Options& opt, bool bare, int actors) {
    Shared sh;
    sh.opt = opt;
    sh.opt.actors = actors;
    // The bare relay has no send tick, so there is no tick wait to take off its latency.
    if (bare) sh.opt.tickHz = 0;
    // An ENet host holds 4095 peers: past that, actors would wait for a slot all run.
    const int hostsPerPort = bare ? 1 : std::max(opt.serverThreads, 1);
    // Rounds up, with 64 peers to spare: 8000 actors on single-host ports need (8064 + 3999) /
    // 4000 = 3 ports, and with two server threads (8064 + 7999) / 8000 = 2. A larger --ports value
    // is kept.
    sh.opt.ports = std::max(opt.ports, (actors + 64 + kPeersPerHost * hostsPerPort - 1) /
                                           (kPeersPerHost * hostsPerPort));
    const auto& o = sh.opt;
    Row row;
    row.target = bare ? "bare ENet relay" : "room service";
    std::unique_ptr<ServerProcess> server;
    if (o.address.empty()) {
        server = StartServer(o, bare, actors);
        const auto port = server->WaitForPort(10);
        if (port == 0) {
            std::fprintf(stderr, "server did not start (see %s)\n", o.log.c_str());
            // No thread is running yet, so returning here is simple. The row has 0 players and
            // shows as not passing.
            return row;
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
    // Memory before anyone connects. It is taken off the idle figure so that the server's fixed
    // cost is not charged to the players. A server given by address has no process here, and its
    // CPU and memory show as 0.
    const double baseRss = server ? server->RssKiB() : 0;

    // Same sizes on the wire for the bare relay: our packet of one state, of one call.
    net::State st;
    st.values = StateOf(o, 0, 123);
    const auto stateBytes = net::PacketWriter::Encode(1, st).size();
    const auto rpcBytes = net::PacketWriter::Encode(1, CallOf(0)).size();

    std::vector<std::unique_ptr<Worker>> workers;
    std::vector<std::unique_ptr<BareWorker>> bareWorkers;
    for (int t = 0; t < o.threads; ++t) {
        std::vector<int> mine;
        // Deals actors out in turn: with 4 threads, the second gets 1, 5, 9 and so on. A room of 8
        // is thus spread over all four.
        for (int i = t; i < o.actors; i += o.threads) mine.push_back(i);
        if (bare)
            bareWorkers.push_back(std::make_unique<BareWorker>(sh, mine, stateBytes, rpcBytes));
        else
            workers.push_back(std::make_unique<Worker>(sh, mine));
    }
    std::vector<std::thread> threads;
    // The lambdas hold references to the vector's elements, so both vectors must be complete
    // before the first thread starts and must outlive the join below.
    for (auto& w : workers) threads.emplace_back([&w] { w->Run(); });
    for (auto& w : bareWorkers) threads.emplace_back([&w] { w->Run(); });
    std::unique_ptr<Probe> probe;
    if (!bare) {
        probe = std::make_unique<Probe>(sh);
        threads.emplace_back([&probe] { probe->Run(); });
    }

    // 30 s on top of the time the connects are spread over: 400 actors at 2000 a second get 30.2
    // s. When it runs out, the run goes on with those who are in.
    const double joinDeadline = sh.Now() + 30 + o.actors / o.connectPerSecond;
    while (sh.joined < o.actors && sh.Now() < joinDeadline) Sleep(0.1);
    const int joined = sh.joined;
    const double joinTime = sh.Now();
    // The phase is still Joining, which keeps the actors from sending, so the memory read next is
    // that of connected players without traffic.
    Sleep(2.0);  // idle: connected and in rooms, nothing streaming
    const double idleRss = server ? server->RssKiB() : 0;

    sh.phase = Phase::Streaming;
    Sleep(2.0);  // warm-up
    const double cpu0 = server ? server->CpuSeconds() : 0;
    const UdpDrops drops0 = ReadUdpDrops();
    const double t0 = sh.Now();
    sh.measuring = true;
    Sleep(o.seconds);
    sh.measuring = false;
    const double t1 = sh.Now();
    const double cpu1 = server ? server->CpuSeconds() : 0;
    const UdpDrops drops1 = ReadUdpDrops();
    row.load = LoadAverage();
    Sleep(0.05);  // every worker sees the end of the measurement
    sh.phase = Phase::Stop;
    // Workers publish their last samples on the way out, so the sample vectors are complete, and
    // can be read without the mutex, only after this. The server is stopped afterwards, so its end
    // is not counted as players disconnecting.
    for (auto& t : threads) t.join();
    if (server) server->Terminate();

    const double span = t1 - t0;
    row.players = joined;
    row.disconnected = sh.disconnected;
    row.relayedPerSecond = (sh.received + sh.calls) / span;
    Collect(workers, row);
    Collect(bareWorkers, row);
    row.datagramsPerSecond /= span;
    row.bytesPerPlayer /= span * std::max(1, joined);
    // Each state should reach the rest of its room, which assumes full rooms: 40,000 states in
    // rooms of 8 make 280,000 expected receipts, and 277,200 received is a loss of 1 %. States
    // sent just before the measurement may arrive within it, hence the clamp at 0.
    const double expected = static_cast<double>(sh.statesSent) * (o.roomSize - 1);
    row.loss = expected > 0 ? std::max(0.0, 1.0 - sh.received / expected) : 0;
    row.p50 = Percentile(sh.latenciesMs, 0.5);
    row.p99 = Percentile(sh.latenciesMs, 0.99);
    row.serviceP99 = Percentile(sh.serviceMs, 0.99);
    // Can exceed 1 when the server uses several threads: 15 CPU seconds over 10 s is 1.5, printed
    // as 150 %.
    row.cpu = server ? (cpu1 - cpu0) / span : 0;
    row.kibPerPlayer = joined ? (idleRss - baseRss) / joined : 0;
    std::printf("%s, %d players asked, %d in rooms after %.1f s, %d disconnected", row.target.c_str(),
                o.actors, joined, joinTime, row.disconnected);
    if (probe)
        std::printf(", probe call echo p50 %.2f / p99 %.2f ms", Percentile(probe->Samples(), 0.5),
                    Percentile(probe->Samples(), 0.99));
    double slowestPass = 0;
    for (auto& w : workers) slowestPass = std::max(slowestPass, w->MaxPassMs());
    for (auto& w : bareWorkers) slowestPass = std::max(slowestPass, w->MaxPassMs());
    // Whether the loss is the kernel's (a full buffer, either side) and whether the driver lagged.
    std::printf("; kernel UDP drops in the measurement: %llu rcvbuf, %llu sndbuf, %llu in-errors; "
                "slowest driver pass %.1f ms",
                static_cast<unsigned long long>(drops1.rcvbuf - drops0.rcvbuf),
                static_cast<unsigned long long>(drops1.sndbuf - drops0.sndbuf),
                static_cast<unsigned long long>(drops1.inErrors - drops0.inErrors), slowestPass);
    std::printf("\n");
    std::fflush(stdout);
    return row;
}

void PrintTable(const std::vector<Row>& rows, double tickHz) {
    std::printf(
        "\n| target | players | relayed msgs/s | datagrams/s down | bytes/s down per player | "
        "p50 / p99 ms | p99 less tick wait ms | loss | server CPU | KiB per player | load | pass |\n"
        "|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const auto& r : rows)
        std::printf(
            "| %s | %d | %.0f | %.0f | %.0f | %.2f / %.2f | %.2f | %.2f%% | %.0f%% | %.1f | %.1f | %s |\n",
            r.target.c_str(), r.players, r.relayedPerSecond, r.datagramsPerSecond, r.bytesPerPlayer,
            r.p50, r.p99, r.serviceP99, 100 * r.loss, 100 * r.cpu, r.kibPerPlayer, r.load,
            r.Passes() ? "yes" : "no");
    std::printf("(send tick %.0f Hz; pass: p99 less the tick's wait at most 10 ms, loss at most 1 %%)\n",
                tickHz);
    int best[2] = {0, 0};
    for (const auto& r : rows)
        if (r.Passes()) {
            // Matches the name RunOnce puts in the row; the two strings must change together.
            const int i = r.target == "room service" ? 0 : 1;
            best[i] = std::max(best[i], r.players);
        }
    std::printf("largest passing: room service %d, bare relay %d", best[0], best[1]);
    if (best[0] > 0 && best[1] > 0) std::printf(", ratio %.2f", 1.0 * best[0] / best[1]);
    std::printf("\n");
}

}  // namespace
}  // namespace vx::bench

int main(int argc, char** argv) {
    using namespace vx::bench;
    using vx::cli::Setting;
    Options o;
    CLI::App app{"Room service load driver (loopback only)"};
    Setting(app, "--actors", o.actors);
    app.add_option("--sweep", o.sweep, "Player counts to run one after the other")->delimiter(',');
    app.add_option("--bare-sweep", o.bareSweep,
                   "The bare relay's player counts, when they differ from --sweep")
        ->delimiter(',');
    Setting(app, "--target", o.target, "ours, bare or both")
        ->check(CLI::IsMember({"ours", "bare", "both"}));
    Setting(app, "--room-size", o.roomSize);
    Setting(app, "--seconds", o.seconds, "Measured time per run");
    Setting(app, "--state-rate", o.stateRate, "States per second per actor");
    Setting(app, "--rpc-rate", o.rpcRate, "Calls per second per actor");
    app.add_option("--send-rate", o.sendRate,
                   "Sends per second per actor, messages packed between them (0: at once)");
    app.add_flag("--small-state", o.smallState, "Stream a time and a position only");
    app.add_flag("--compact-state", o.compactState,
                 "Stream the player state in its compact form (quantised, strings once a second)");
    Setting(app, "--threads", o.threads, "Driver threads");
    Setting(app, "--connect-rate", o.connectPerSecond);
    Setting(app, "--ports", o.ports, "UDP ports the server listens on (at least one per 4,000 players)");
    Setting(app, "--server-threads", o.serverThreads,
            "Server: threads sharing its port (the bare relay always has one)");
    Setting(app, "--tick-hz", o.tickHz, "Server: send ticks per second (0: every update)");
    app.add_option("--events-per-update", o.eventsPerUpdate,
                   "Server: received packets handled between two flushes (0: its default)");
    app.add_option("--packet-bytes", o.packetBytes, "Server: packing target in bytes");
    app.add_option("--ack-hold-ms", o.ackHoldMs,
                   "Both sides: milliseconds acknowledgements wait for the next datagram "
                   "(0: sent at once; default: a client's state period, the server's tick)");
    app.add_option("--pass-us-per-peer", o.passUsPerPeer,
                   "Server: microseconds between passes per peer ENet walks (0: one a millisecond)");
    app.add_option("--enet-ping-ms", o.pingMs,
                   "Actors: ENet's ping interval for a quiet peer (default: the transport's)");
    app.add_option("--server-cpus", o.serverCpus,
                   "Pin the server to these cores (taskset list); the driver keeps off them");
    app.add_option("--active", o.active, "Only the first N actors send (0: all)");
    // The exclamation mark makes this a negated flag: giving --busy sets nap to false.
    app.add_flag("!--busy", o.nap, "Driver threads spin instead of napping between passes");
    app.add_flag("--via-server", o.viaServer, "Calls go to all via the server (echoed back)");
    app.add_option("--address", o.address, "Use a running server instead of starting one");
    Setting(app, "--server-binary", o.binary);
    Setting(app, "--bare-binary", o.bareBinary);
    CLI11_PARSE(app, argc, argv);
    // Has to come before any worker thread exists, since they inherit this mask. The server
    // process inherits it too, which is why StartServer pins it through taskset.
    if (!o.serverCpus.empty()) KeepOff(o.serverCpus);
    enet_initialize();
    // Filled in before bareCounts is bound below, so the bare relay also falls back to the single
    // --actors count.
    if (o.sweep.empty()) o.sweep = {o.actors};
    std::vector<Row> rows;
    // The two take turns, so a change in the machine's load falls on both.
    const auto& bareCounts = o.bareSweep.empty() ? o.sweep : o.bareSweep;
    // A sweep of 400,800 with a bare sweep of 1600 runs ours at 400, bare at 1600, then ours at
    // 800. The longer list sets the number of rounds.
    for (std::size_t i = 0; i < std::max(o.sweep.size(), bareCounts.size()); ++i) {
        if (o.target != "bare" && i < o.sweep.size()) rows.push_back(RunOnce(o, false, o.sweep[i]));
        // With --address the bare relay is left out, so that option combined with the bare target
        // gives an empty table.
        if (o.target != "ours" && o.address.empty() && i < bareCounts.size())
            rows.push_back(RunOnce(o, true, bareCounts[i]));
    }
    PrintTable(rows, o.tickHz);
    return 0;
}
