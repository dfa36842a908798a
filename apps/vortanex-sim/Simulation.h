// Simulation: N game clients and the room service in one process on the in-process network,
// stepped together on one clock as fast as the machine allows, from one seed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "TrafficTap.h"
#include "net/server/RoomService.h"
#include "net/transport/InProcessEndpoint.h"
#include "net/transport/InProcessNetwork.h"
#include "platform/engine/World.h"
#include "platform/nav/NavMeshCache.h"

namespace vx::sim {

struct SimOptions {
    int clients = 8;
    std::string mode = "DM";
    std::string map = "Royale";
    int kills = 10;  // the room's "RoundKills"
    int rounds = 1;
    std::uint64_t seed = 1;
    double latencyMs = 0;  // one way, each direction of every link
    double jitterMs = 0;
    double loss = 0;     // probability a datagram is lost (reliable ones are resent)
    double reorder = 0;  // probability a datagram is held back behind later ones
    std::string out;     // folder for the event logs; empty: none written
    double frameTime = 1.0 / 30;
    double sendRate = 0;  // the room service's send ticks per second; 0: its default
    double maxSecondsPerRound = 600;  // game time; a round that takes longer ends the run
    // Kills per player and minute credited by a referee instead of by weapons; 0: none.
    double scriptedKillsPerMinute = 0;
    // Counts each client's traffic by message kind (TrafficTap); costs a decode per packet.
    bool trafficDetail = false;
};

struct SimClient {
    std::string nickname;
    std::string team;
    std::unique_ptr<net::InProcessEndpoint> endpoint;
    std::unique_ptr<TrafficTap> tap;  // between the session and the endpoint, when counting
    std::unique_ptr<World> world;
    std::string eventLog;  // path, empty when none
    int roundsEnded = 0;
};

class Simulation {
public:
    explicit Simulation(SimOptions options);
    ~Simulation();

    // Connects every client, makes the room, loads the map and spawns everyone.
    bool Start(std::string& error);
    // Plays until every client has seen `rounds` rounds end; false when one took too long.
    bool Run(std::string& error);
    // Stops play, lets what is on its way arrive (Drain), leaves the room and closes the logs.
    void Finish();
    // Stops play and keeps delivering: the referee credits nothing more and the simulated players
    // let go of their keys, then frames run until what was sent by then has arrived (a kill
    // credited for a death just before the last round ended), or until a client starts its next
    // round. Counting kills against deaths before this finds credits still in flight.
    void Drain();
    // Game seconds Drain steps: a thrown grenade's fuse, then the slowest likely delivery over
    // two links (victim, service, killer).
    double DrainSeconds() const;

    // One frame of the service and of every client, in a fixed order.
    void Step();
    double Now() const { return now_; }
    std::vector<SimClient>& Clients() { return clients_; }
    const SimOptions& Options() const { return options_; }
    // Bytes each client sent and received so far, as its transport counted them.
    net::TransportStats TrafficOf(const SimClient& c) const { return c.endpoint->Stats(); }

private:
    bool StepUntil(double seconds, const std::function<bool()>& done);
    bool Enter(SimClient& c, bool create, std::string& error);
    std::string TeamFor(int index) const;
    void WatchRounds();
    void ScriptKills();
    int RoundsEndedEverywhere() const;

    SimOptions options_;
    net::InProcessNetwork net_;
    std::unique_ptr<net::InProcessEndpoint> serviceEndpoint_;
    std::unique_ptr<net::RoomService> service_;
    std::vector<SimClient> clients_;
    // Every client loads the same map: its navigation mesh is built once, for all of them.
    std::shared_ptr<NavMeshCache> navMeshes_ = std::make_shared<NavMeshCache>();
    std::mt19937_64 referee_;
    double now_ = 0;
    bool playing_ = true;  // false once Drain stopped play
};

}  // namespace vx::sim
