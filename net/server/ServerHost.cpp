// Service thread: wait for packets or one millisecond, step the service, publish its stats.
#include "net/server/ServerHost.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "net/transport/EnetPortSet.h"

namespace vx::net {

std::unique_ptr<ServerHost> ServerHost::Start(const ServerHostOptions& options, ServiceLog log,
                                              std::string* error) {
    EnetOptions eo;
    eo.bindHost = options.host;
    eo.port = options.port;
    eo.handshake = options.settings.handshake;
    // The service sends to each connection in a room once a tick: its acknowledgements
    // wait for that datagram rather than take one of their own.
    eo.ackHoldMs = options.ackHoldMs >= 0
                       ? static_cast<std::uint32_t>(options.ackHoldMs)
                       : static_cast<std::uint32_t>(std::ceil(options.settings.flushInterval * 1000.0));
    const std::size_t hosts = std::max<std::size_t>(
        options.threads > 1 ? std::min(options.threads, EnetPortSet::kMaxPorts) : options.ports, 1);
    eo.reusePort = options.threads > 1;
    // ENet sends nothing larger than its packet limit, and the largest message the service
    // sends is a join: the room's and every player's property tables.
    const auto& st = options.settings;
    eo.maxPacketBytes = std::clamp<std::size_t>((st.maxActorsPerRoom + 1) * st.maxPropertyBytes +
                                                    64 * 1024,
                                                eo.maxPacketBytes, ClientWireLimits().maxPacketBytes);
    // ENet keeps a slot per peer; a few spare ones let refusals reach the refused.
    eo.maxPeers = std::min<std::size_t>(options.settings.maxConnections + 16, 4095 * hosts);
    auto transport = EnetPortSet::Open(eo, hosts, error);
    if (!transport) return nullptr;
    if (log && options.settings.maxConnections + 16 > 4095 * hosts)
        log(ServiceLogLevel::Warning,
            "one ENet port serves at most 4095 peers; use more ports for more connections");
    if (log)
        transport->SetLog([log](const std::string& line) { log(ServiceLogLevel::Warning, line); });
    std::unique_ptr<ServerHost> host(new ServerHost());
    for (auto port : transport->Ports())  // hosts sharing a port list it once
        if (std::find(host->ports_.begin(), host->ports_.end(), port) == host->ports_.end())
            host->ports_.push_back(port);
    host->transport_ = std::move(transport);
    host->passSecondsPerPeer_ = std::max(0.0, options.passSecondsPerPeer);
    // The rooms' lanes run on the threads that read and flush the port's hosts.
    ServiceSettings settings = options.settings;
    if (settings.slotsPerUpdate == 0) settings.slotsPerUpdate = options.slotsPerPass;
    host->service_ = std::make_unique<RoomService>(
        settings, *host->transport_, options.threads > 1 ? hosts : 1,
        host->transport_->Pool());
    host->service_->SetLog(std::move(log));
    host->thread_ = std::thread([h = host.get()] { h->Run(); });
    return host;
}

ServerHost::~ServerHost() {
    Stop();
}

namespace {
// A datagram ends the wait at once; the timeout only paces the timers, and each
// wake-up costs ENet a walk over every peer, so idle hosts should not spin.
constexpr std::uint32_t kWaitMs = 5;
// Every pass costs ENet two or three walks over its peers (two in service, one in a flush
// that has something to send), whatever it carries: about half a millisecond a pass with
// 3,000 peers. While nothing waits, passes are at least a millisecond apart, and half a
// microsecond per peer walked (1.5 ms at 3,000), so a busy service's walks do not outweigh
// its traffic; never more than kMaxPassSpacing, which every datagram may wait.
constexpr double kMinPassSeconds = 0.001;
constexpr double kMaxPassSpacing = 0.003;
}  // namespace

void ServerHost::Run() {
    const auto start = std::chrono::steady_clock::now();
    auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    while (!stop_.load(std::memory_order_relaxed)) {
        const double top = seconds();
        const TransportStats before = transport_->Stats();
        const auto kindsBefore = transport_->BatchCounters();
        // Wakes for the send tick too, rounded up: a tick is never early.
        const double untilTick = std::max(0.0, service_->NextFlushAt() - top);
        transport_->Wait(std::min<std::uint32_t>(
            kWaitMs, static_cast<std::uint32_t>(std::ceil(untilTick * 1000.0))));
        const double begin = seconds();
        service_->Update(begin);
        const double spent = seconds() - begin;
        const TransportStats after = transport_->Stats();
        const auto kindsAfter = transport_->BatchCounters();
        std::lock_guard lock(statsMutex_);
        // Counting rooms and actors walks them all; a few times a second is enough.
        if (begin - lastStats_ >= 0.1) {
            lastStats_ = begin;
            stats_ = service_->Stats();
        }
        if (wantRooms_.exchange(false, std::memory_order_relaxed)) rooms_ = service_->RoomSummaries();
        ++loop_.iterations;
        const double work = seconds() - top - (after.waitSeconds - before.waitSeconds);
        loop_.busySeconds += work;
        const double read = after.readSeconds - before.readSeconds;
        const double flush = after.flushSeconds - before.flushSeconds;
        loop_.readSeconds += read;
        loop_.flushSeconds += flush;
        loop_.slowestRead = std::max(loop_.slowestRead, read);
        loop_.slowestFlush = std::max(loop_.slowestFlush, flush);
        for (std::size_t k = 0; k < std::size(HostLoopStats::kLongPass); ++k)
            loop_.longPasses[k] += work > HostLoopStats::kLongPass[k];
        loop_.kernelDrops += after.kernelDrops - before.kernelDrops;
        loop_.longestSocketWait = std::max(loop_.longestSocketWait, after.lastReadWait);
        const double spacing = std::clamp(transport_->WalkedPeers() * passSecondsPerPeer_,
                                          kMinPassSeconds, kMaxPassSpacing);
        const double rest = spacing - (seconds() - top);
        // Slots still due (a pass sends one when behind) do not wait for the spacing.
        if (rest > 0 && !transport_->HasPending() && service_->NextFlushAt() > seconds()) {
            std::this_thread::sleep_for(std::chrono::duration<double>(rest));
            loop_.spacingSeconds += rest;
        }
        loop_.datagramsIn += after.datagramsReceived - before.datagramsReceived;
        loop_.datagramsOut += after.datagramsSent - before.datagramsSent;
        for (std::size_t k = 0; k < kWireKinds; ++k) {
            loop_.kindsIn[k] += kindsAfter.receivedKinds[k] - kindsBefore.receivedKinds[k];
            loop_.kindsOut[k] += kindsAfter.sentKinds[k] - kindsBefore.sentKinds[k];
        }
        loop_.slowestUpdate = std::max(loop_.slowestUpdate, spent);
    }
    service_->Shutdown();
    // Give the goodbyes up to a second to be acknowledged before the socket closes.
    const double until = seconds() + 1.0;
    while (seconds() < until && transport_->ActivePeers() > 0) {
        transport_->Wait(5);
        service_->Update(seconds());
    }
}

ServiceStats ServerHost::Stats() const {
    std::lock_guard lock(statsMutex_);
    return stats_;
}

std::vector<RoomSummary> ServerHost::Rooms() {
    wantRooms_.store(true, std::memory_order_relaxed);
    std::lock_guard lock(statsMutex_);
    return rooms_;
}

HostLoopStats ServerHost::TakeLoopStats() {
    std::lock_guard lock(statsMutex_);
    return std::exchange(loop_, HostLoopStats{});
}

void ServerHost::Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

}  // namespace vx::net
