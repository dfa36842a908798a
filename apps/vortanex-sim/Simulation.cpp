// Simulation: the clients' way into one room, then frames for everyone on one clock.
#include "Simulation.h"

#include <algorithm>
#include <filesystem>

#include "ScriptedKills.h"
#include "game/GameSetup.h"
#include "game/autoplay/Autoplay.h"
#include "game/common/MatchEventLog.h"
#include "game/match/MatchLauncher.h"
#include "game/match/RoomMultiplayerMenu.h"
#include "platform/engine/SceneManager.h"
#include "platform/nav/NavMesh.h"
#include "platform/net/Network.h"

namespace vx::sim {

namespace {
// Both the name of the service's endpoint and the address the clients connect to, so the two have
// to match.
constexpr const char* kService = "service";
// The one version the service accepts and the one every client presents; a difference would keep
// the clients out.
constexpr const char* kVersion = "V2.0";

// Sized to the number of clients, so each of them has a place.
RoomOptions MatchRoom(const SimOptions& o) {
    game::RoomSettings r;
    r.map = o.map;
    r.mode = o.mode;
    r.kills = o.kills;
    r.maxPlayers = o.clients;
    r.maxBots = 0;  // players only: bots would fight on the master's clock alone
    return game::OnlineRoomOptions(r);
}

game::RoomMultiplayerMenu* MenuOf(World& w) {
    return w.Instance<game::RoomMultiplayerMenu>().Get();
}
}  // namespace

// The network and the referee draw from separate generators seeded from one option, so scripted
// kills do not use up the network's random numbers.
Simulation::Simulation(SimOptions options)
    : options_(std::move(options)), net_(options_.seed), referee_(options_.seed ^ 0x5eed) {
    net::LinkConditions c;
    // Options are in milliseconds, the link in seconds: 40 becomes 0.04.
    c.latency = options_.latencyMs / 1000.0;
    c.jitter = options_.jitterMs / 1000.0;
    c.loss = options_.loss;
    c.reorder = options_.reorder;
    net_.SetDefaultConditions(c);
    serviceEndpoint_ = net_.CreateEndpoint(kService);
    net::ServiceSettings s;
    s.gameVersions = {kVersion};
    // A rate of 20 gives 0.05 s between flushes; 0 or less keeps the service's default.
    if (options_.sendRate > 0) s.flushInterval = 1.0 / options_.sendRate;
    service_ = std::make_unique<net::RoomService>(std::move(s), *serviceEndpoint_);
}

Simulation::~Simulation() {
    for (auto& c : clients_) c.world.reset();  // sessions before their endpoints
}

// Alternates by index, so the two sides differ by one player at most; modes without two sides put
// everyone on "Team_1".
std::string Simulation::TeamFor(int index) const {
    if (options_.mode == "TDM") return index % 2 == 0 ? "Team_1" : "Team_2";
    if (options_.mode == "Zombies") return index % 2 == 0 ? "Team_1" : "Zombie";
    return "Team_1";
}

// Creates and connects all clients, waits for the connections together, then lets them enter one
// by one. On false, error says which stage failed.
bool Simulation::Start(std::string& error) {
    if (options_.clients < 1) {
        error = "--clients must be at least 1";
        return false;
    }
    if (!options_.out.empty()) std::filesystem::create_directories(options_.out);
    for (int i = 0; i < options_.clients; ++i) {
        SimClient c;
        c.nickname = "Sim" + std::to_string(i + 1) + " [1]";
        c.team = TeamFor(i);
        c.endpoint = net_.CreateEndpoint("client-" + std::to_string(i + 1));
        game::ClientOptions o;
        o.name = "sim-" + std::to_string(i + 1);
        // Each client gets its own seed: run seed 7 gives 7000, 7001, 7002. Below 1000 clients,
        // neighbouring run seeds do not overlap.
        o.seed = options_.seed * 1000 + static_cast<std::uint64_t>(i);
        o.logToConsole = false;
        o.drawn = false;  // nobody watches: what only a picture shows is skipped
        o.network.serverAddress = kService;
        o.network.transport = c.endpoint.get();
        if (options_.trafficDetail) {
            // The tap wraps the endpoint and takes its place as transport. The world gets a plain
            // pointer, so the SimClient keeps both alive.
            c.tap = std::make_unique<TrafficTap>(*c.endpoint);
            o.network.transport = c.tap.get();
        }
        o.network.nickname = c.nickname;
        c.world = game::CreateGameWorld(o);
        NavMesh::Of(*c.world).ShareBuilds(navMeshes_);
        if (!game::IsPlayableMap(*c.world, options_.map)) {
            error = "there is no map \"" + options_.map + "\" to play on";
            return false;
        }
        if (!options_.out.empty()) {
            c.eventLog = options_.out + "/client-" + std::to_string(i + 1) + ".jsonl";
            // Opened before connecting, so events from the connection onwards can be recorded.
            if (!game::MatchEventLog::Of(*c.world).Open(c.eventLog)) {
                error = "cannot write \"" + c.eventLog + "\"";
                return false;
            }
        }
        Network::Of(*c.world).SetNickname(c.nickname);
        Network::Of(*c.world).ConnectUsingSettings(kVersion);
        // Moves only the owning pointers; the world, endpoint and tap stay at their addresses, so
        // the transport pointer remains valid.
        clients_.push_back(std::move(c));
    }
    // The service and the clients advance only through Step, so waiting means stepping. The limit
    // of 10 s is simulated time.
    if (!StepUntil(10, [&] {
            for (auto& c : clients_)
                if (!Network::Of(*c.world).connected()) return false;
            return true;
        })) {
        error = "not every client reached the room service";
        return false;
    }
    // One at a time, the creator first, as players drop into a room.
    for (std::size_t i = 0; i < clients_.size(); ++i)
        if (!Enter(clients_[i], i == 0, error)) return false;
    return true;
}

bool Simulation::Enter(SimClient& c, bool create, std::string& error) {
    World& w = *c.world;
    Network& net = Network::Of(w);
    // Creator and joiners build the name from the same map and mode, which is how they meet in one
    // room.
    const std::string room = game::OnlineRoomName(options_.map, options_.mode);
    if (create)
        net.CreateRoom(room, MatchRoom(options_));
    else
        net.JoinRoom(room);
    if (!StepUntil(10, [&] { return net.inRoom(); })) {
        error = c.nickname + " could not enter the room";
        return false;
    }
    net.SetMessageQueueRunning(false);  // the map's controller starts it again
    if (!w.sceneManager().LoadSceneNow(options_.map)) {
        error = "the map \"" + options_.map + "\" could not be loaded (see its log)";
        return false;
    }
    if (!game::SpawnIntoMatch(w, options_.map, c.team, error)) return false;
    // The client's index comes from its address, so c must be an element of clients_, not a copy.
    // Seed 2 and index 1 give 15839.
    const std::uint64_t seed = options_.seed * 7919 + static_cast<std::uint64_t>(&c - clients_.data());
    game::Autoplay::Attach(w, seed, /*armed=*/true);
    // One frame for everyone before the next client enters.
    Step();
    return true;
}

// Tests done before the deadline, so a condition that already holds costs no step and one met by
// the last step still counts.
bool Simulation::StepUntil(double seconds, const std::function<bool()>& done) {
    const double until = now_ + seconds;
    while (!done()) {
        if (now_ >= until) return false;
        Step();
    }
    return true;
}

// One frame on a shared clock: network, service, network again, then the worlds. The second
// advance to the same time lets what the service just sent arrive in this frame if it is already
// due.
void Simulation::Step() {
    now_ += options_.frameTime;
    net_.AdvanceTo(now_);
    service_->Update(now_);
    net_.AdvanceTo(now_);
    for (auto& c : clients_) c.world->Step(static_cast<float>(options_.frameTime));
    WatchRounds();
    if (playing_ && options_.scriptedKillsPerMinute > 0) ScriptKills();
}

void Simulation::WatchRounds() {
    // Without a menu the last count seen is kept, so leaving the map does not lose finished
    // rounds.
    for (auto& c : clients_)
        if (auto* menu = MenuOf(*c.world)) c.roundsEnded = menu->roundsEnded;
}

// The slowest client decides: counts of 2, 1 and 2 give 1. Never more than the rounds asked for.
int Simulation::RoundsEndedEverywhere() const {
    int least = options_.rounds;
    for (const auto& c : clients_) least = std::min(least, c.roundsEnded);
    return least;
}

void Simulation::ScriptKills() {
    // Chance per client and frame: 6 kills a minute at 0.05 s frames is 0.005, and 1200 frames a
    // minute bring it back to 6. Kills without an allowed victim are dropped, so the real rate can
    // be lower.
    const double chance = options_.scriptedKillsPerMinute * options_.frameTime / 60.0;
    std::uniform_real_distribution<double> draw(0, 1);
    for (std::size_t k = 0; k < clients_.size(); ++k) {
        if (draw(referee_) >= chance) continue;
        std::vector<std::size_t> victims;
        for (std::size_t v = 0; v < clients_.size(); ++v)
            if (v != k && ScriptedKillAllowed(options_.mode, clients_[k], clients_[v]))
                victims.push_back(v);
        // Also protects the line below, where size() - 1 would wrap around on an empty list.
        if (victims.empty()) continue;
        std::uniform_int_distribution<std::size_t> pick(0, victims.size() - 1);
        CreditScriptedKill(options_.mode, clients_[k], clients_[victims[pick(referee_)]]);
    }
}

bool Simulation::Run(std::string& error) {
    // The time limit starts anew for each round. The count is read again instead of incremented,
    // since it may have advanced by more than one.
    for (int round = RoundsEndedEverywhere(); round < options_.rounds;
         round = RoundsEndedEverywhere()) {
        if (!StepUntil(options_.maxSecondsPerRound,
                       [&] { return RoundsEndedEverywhere() > round; })) {
            error = "round " + std::to_string(round + 1) + " did not end on every client within " +
                    std::to_string(static_cast<int>(options_.maxSecondsPerRound)) +
                    " s of game time";
            return false;
        }
    }
    return true;
}

// Time for the last grenade to burst and its messages to cross two links, client to service and on
// to the others. With 50 ms latency, 10 ms jitter, loss and 0.05 s frames: resend is 0.24, the
// links take 2 * 0.33, and the total is 3.71 s.
double Simulation::DrainSeconds() const {
    constexpr double kGrenadeFuse = 3.0;    // the launcher's grenade bursts at the latest then
    constexpr double kReorderDelay = 0.03;  // what a datagram held back waits
    const double latency = options_.latencyMs / 1000.0, jitter = options_.jitterMs / 1000.0;
    // A reliable datagram lost on the way comes again after about a round trip; allow two.
    const double resend = options_.loss > 0 ? 2 * std::max(0.05, 2 * latency + 0.02) : 0;
    return kGrenadeFuse + 2 * (latency + jitter + kReorderDelay + resend) + options_.frameTime;
}

void Simulation::Drain() {
    if (!playing_) return;
    // Cleared before stepping, so Step deals no more scripted kills and a second call returns at
    // once.
    playing_ = false;
    for (auto& c : clients_) game::Autoplay::Detach(*c.world);
    auto between = [](SimClient& c) {  // its round ended, its next not yet begun
        auto* menu = MenuOf(*c.world);
        return menu && menu->roundEnded;
    };
    std::vector<bool> waiting;
    // Remembers who is between rounds now; only these can slip into a next round while draining.
    // Clients still playing do not end the wait.
    for (auto& c : clients_) waiting.push_back(between(c));
    auto restarted = [&] {
        for (std::size_t i = 0; i < clients_.size(); ++i)
            if (waiting[i] && !between(clients_[i])) return true;
        return false;
    };
    // Stepping into a client's next round would credit what arrives there to the wrong round.
    const double until = now_ + DrainSeconds();
    while (now_ < until && !restarted()) Step();
}

// Drains while everyone is still in the room, since late hits and deaths need their receivers
// there, then leaves and closes the logs.
void Simulation::Finish() {
    Drain();
    for (auto& c : clients_) {
        if (auto* menu = MenuOf(*c.world)) menu->LeaveRoom();
    }
    // The result is ignored on purpose of ending: a client still in the room after 2 s does not
    // keep the logs from being closed.
    StepUntil(2, [&] {
        for (auto& c : clients_)
            if (Network::Of(*c.world).inRoom()) return false;
        return true;
    });
    for (auto& c : clients_) game::MatchEventLog::Of(*c.world).Close();
}

}  // namespace vx::sim
