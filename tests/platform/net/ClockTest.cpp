// Round-trip time and the shared service clock over a link with latency.
#include "NetTestComponents.h"
#include "RoomFixture.h"

namespace vx::testing {
namespace {

class Clock : public RoomOfWorlds {};

TEST_F(Clock, PingMeasuresTheRoundTripAndEveryWorldReadsOneServiceClock) {
    net::LinkConditions slow;
    slow.latency = 0.05;  // each way
    net_.SetDefaultConditions(slow);
    World& a = InRoom("Ann");
    World& b = InRoom("Bob");
    Step(250);  // five seconds of probes
    for (World* w : {&a, &b}) {
        // 100 ms on the wire, plus up to a frame on each side before a probe is read.
        EXPECT_GE(Network::Of(*w).GetPing(), 95) << w->name();
        EXPECT_LE(Network::Of(*w).GetPing(), 150) << w->name();
    }
    EXPECT_NEAR(Network::Of(a).time(), Network::Of(b).time(), 0.03);
    EXPECT_NEAR(Network::Of(a).time(), now_, 0.06);
}

}  // namespace
}  // namespace vx::testing
