// Named messages: who receives them, arguments, and missing receivers.
#include <gtest/gtest.h>

#include "platform/engine/World.h"

using namespace vx;

namespace {
// Sends messages by name through small object trees and checks which components react. Listener
// maps three names to its methods and records each call as text, so a test reads delivery, order
// and argument from one list; Deaf registers nothing and stands for a component without handlers.
// Failed deliveries are read from the world's in-memory log, which works with console output
// turned off.
struct Listener : Component {
    std::vector<std::string> got;
    static void DescribeMessages(MessageTable& t) {
        t.Add("Ping", &Listener::Ping);
        t.Add("Hit", &Listener::Hit);
        t.Add("Named", &Listener::Named);
    }
    void Ping() { got.push_back("ping"); }
    // The cast to int drops the decimals, so 25.0f is recorded as "hit 25" and not "hit
    // 25.000000".
    void Hit(float damage) { got.push_back("hit " + std::to_string(int(damage))); }
    void Named(std::string who) { got.push_back("named " + who); }
};
struct Deaf : Component {};
}  // namespace

TEST(Messages, UpwardsReachesParentsAndBroadcastReachesActiveChildren) {
    World w{WorldOptions{.logToConsole = false}};
    GameObject& root = w.CreateGameObject("root");
    GameObject& mid = w.CreateGameObject("mid", &root.transform());
    GameObject& leaf = w.CreateGameObject("leaf", &mid.transform());
    GameObject& hidden = w.CreateGameObject("hidden", &root.transform());
    auto& r = root.AddComponent<Listener>();
    auto& m = mid.AddComponent<Listener>();
    auto& l = leaf.AddComponent<Listener>();
    auto& h = hidden.AddComponent<Listener>();
    leaf.AddComponent<Deaf>();
    hidden.SetActive(false);

    // Starts at the deepest object and climbs: leaf, mid and root each hear it once, and the Deaf
    // component beside leaf's Listener does not get in the way.
    leaf.SendMessageUpwards("Ping");
    EXPECT_EQ(l.got.size(), 1u);
    EXPECT_EQ(m.got.size(), 1u);
    EXPECT_EQ(r.got.size(), 1u);

    root.BroadcastMessage("Hit", 25);  // an int reaches a float handler
    EXPECT_EQ(l.got.back(), "hit 25");
    EXPECT_EQ(r.got.back(), "hit 25");
    EXPECT_TRUE(h.got.empty()) << "inactive objects hear nothing";

    mid.SendMessage("Named", std::string("bot"));
    EXPECT_EQ(m.got.back(), "named bot");
    EXPECT_EQ(l.got.back(), "hit 25") << "SendMessage stays on its object";
}

TEST(Messages, MissingOrMistypedReceiversAreLogLinesNotCrashes) {
    World w{WorldOptions{.logToConsole = false}};
    GameObject& go = w.CreateGameObject("lonely");
    go.AddComponent<Deaf>();
    go.SendMessage("Nobody");
    EXPECT_TRUE(w.log().Lines().empty()) << "not requiring a receiver is silent";
    go.SendMessage("Nobody", {}, SendMessageOptions::RequireReceiver);
    EXPECT_TRUE(w.log().Contains("SendMessage Nobody has no receiver on 'lonely'"));

    auto& l = go.AddComponent<Listener>();
    // Named takes a string, so a float must not be converted; the handler is not run and the log
    // says why.
    go.SendMessage("Named", 3.5f);
    EXPECT_TRUE(l.got.empty());
    EXPECT_TRUE(w.log().Contains("wrong argument type"));
}
