// Components the network tests put on their objects: a call journal, a typed state probe and a
// callback watcher. Each World keeps its own journal in its statics.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/World.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkStream.h"

namespace vx::testing {

// What happened on one World's objects, in order.
struct Journal {
    std::vector<std::string> lines;
};

inline std::vector<std::string>& JournalOf(World& w) {
    return w.Statics<Journal>().lines;
}

class CallLog : public Component {
public:
    void Note(std::string text) { Write("note " + text); }
    void Hit(float damage, NetworkPlayer attacker, const NetworkMessageInfo& info) {
        Write("hit " + std::to_string(static_cast<int>(damage)) + " by " + attacker.nickname +
              " from " + std::to_string(info.sender.ID));
    }
    void OnNetworkInstantiate(const NetworkMessageInfo& info) override {
        Write("spawn by " + std::to_string(info.sender.ID));
    }
    static void DescribeRpcs(RpcTable& t) {
        t.Add("Note", &CallLog::Note);
        t.Add("Hit", &CallLog::Hit);
    }

private:
    void Write(const std::string& what) {
        auto* view = GetComponent<NetworkView>();
        JournalOf(GetWorld())
            .push_back(gameObject().name() + "#" + std::to_string(view ? view->viewID() : 0) + " " +
                       what);
    }
};

// One value of every wire type, streamed in a fixed order.
class StateProbe : public Component {
public:
    bool flag = false;
    std::uint8_t small = 0;
    int count = 0;
    float speed = 0;
    double clock = 0;
    std::string label;
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    NetworkPlayer who;
    std::vector<int> list;
    int writes = 0, reads = 0;

    void OnSerializeNetworkView(NetworkStream& stream, const NetworkMessageInfo&) override {
        ++(stream.isWriting() ? writes : reads);
        stream.Serialize(flag);
        stream.Serialize(small);
        stream.Serialize(count);
        stream.Serialize(speed);
        stream.Serialize(clock);
        stream.Serialize(label);
        stream.Serialize(position);
        stream.Serialize(rotation);
        stream.Serialize(who);
        stream.Serialize(list);
    }
};

// Counts and records the network callbacks that reach it.
class Watcher : public Component {
public:
    std::vector<std::string> seen;
    void OnConnectedToMaster() override { seen.push_back("connected"); }
    void OnCreatedRoom() override { seen.push_back("created"); }
    void OnJoinedRoom() override { seen.push_back("joined"); }
    void OnLeftRoom() override { seen.push_back("left"); }
    void OnReceivedRoomListUpdate() override { seen.push_back("roomlist"); }
    void OnMasterClientSwitched(const NetworkPlayer& p) override {
        seen.push_back("master " + std::to_string(p.ID));
    }
    void OnPlayerConnected(const NetworkPlayer& p) override {
        seen.push_back("player+ " + p.nickname);
    }
    void OnPlayerDisconnected(const NetworkPlayer& p) override {
        seen.push_back("player- " + p.nickname);
    }
    void OnRoomPropertiesChanged(const PropertyTable& changed) override {
        std::string keys;
        for (const auto& p : changed) keys += p.key + ";";
        seen.push_back("room " + keys);
    }
    void OnPlayerPropertiesChanged(const NetworkPlayer& p, const PropertyTable& changed) override {
        std::string keys;
        for (const auto& e : changed) keys += e.key + ";";
        seen.push_back("player " + std::to_string(p.ID) + " " + keys);
    }
    int Count(const std::string& what) const {
        return static_cast<int>(std::count(seen.begin(), seen.end(), what));
    }
};

// Registers the test components in a World; a Watcher waits in its scene.
inline void SetUpTestWorld(World& w) {
    w.registry().Register<CallLog>("CallLog");
    w.registry().Register<StateProbe>("StateProbe");
    GameObject& watcher = w.CreateGameObject("Watcher");
    watcher.AddComponent<Watcher>();
    w.DontDestroyOnLoad(watcher);
}

inline Watcher& WatcherOf(World& w) {
    return *w.FindObjectOfType<Watcher>();
}

// A template with one view that observes its probe, and the call journal.
inline nlohmann::json ThingTemplate(const std::string& name = "Thing",
                                    const std::string& synchronization = "OnChange") {
    return {{"name", name},
            {"components",
             {{{"type", "NetworkView"},
               {"observed", {"StateProbe"}},
               {"synchronization", synchronization}},
              {{"type", "CallLog"}},
              {{"type", "StateProbe"}}}}};
}

}  // namespace vx::testing
