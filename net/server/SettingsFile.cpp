// JSON keys of the service settings, one per field.
#include "net/server/SettingsFile.h"

#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "net/protocol/Regions.h"

namespace vx::net {
namespace {

using Setter = std::function<void(const nlohmann::json&, ServiceSettings&)>;

// T is deduced from the member's declared type, so the JSON value is converted to exactly the type
// the field has and a table entry can't name the wrong one. The get throws when the JSON kind
// doesn't convert, such as a string for a number; ApplySettingsJson catches that and adds the
// key's name.
template <typename T>
Setter Field(T ServiceSettings::*member) {
    return [member](const nlohmann::json& j, ServiceSettings& s) { s.*member = j.get<T>(); };
}

// A pointer into HandshakeLimits can't be applied to ServiceSettings itself, so this setter steps
// through s.handshake. The JSON stays flat all the same: "cookieLifetime" is a top-level key, not
// one nested under "handshake".
template <typename T>
Setter HandshakeField(T HandshakeLimits::*member) {
    return
        [member](const nlohmann::json& j, ServiceSettings& s) { s.handshake.*member = j.get<T>(); };
}

// The same detour through s.wire: the top-level key "maxNameBytes" ends up in s.wire.maxNameBytes.
template <typename T>
Setter WireField(T WireLimits::*member) {
    return [member](const nlohmann::json& j, ServiceSettings& s) { s.wire.*member = j.get<T>(); };
}

// The table is the whole list of accepted keys: a new field in ServiceSettings can't be set from
// JSON until it has a row here, and its key is refused as unknown until then.
const std::map<std::string, Setter>& Setters() {
    // Built once, on the first call, which C++ makes safe between threads. A key listed twice
    // would keep its first row without any error.
    static const std::map<std::string, Setter> table = {
        {"gameVersions", Field(&ServiceSettings::gameVersions)},
        {"maxConnections", Field(&ServiceSettings::maxConnections)},
        {"maxRoomsPerRegion", Field(&ServiceSettings::maxRoomsPerRegion)},
        {"maxActorsPerRoom", Field(&ServiceSettings::maxActorsPerRoom)},
        {"maxCachedEvents", Field(&ServiceSettings::maxCachedEvents)},
        {"messagesPerSecond", Field(&ServiceSettings::messagesPerSecond)},
        {"messageBurst", Field(&ServiceSettings::messageBurst)},
        {"floodKickFactor", Field(&ServiceSettings::floodKickFactor)},
        {"maxViolations", Field(&ServiceSettings::maxViolations)},
        {"sendRate", Field(&ServiceSettings::sendRate)},
        {"roomListInterval", Field(&ServiceSettings::roomListInterval)},
        {"helloTimeout", Field(&ServiceSettings::helloTimeout)},
        {"maxPlayerTtlMs", Field(&ServiceSettings::maxPlayerTtlMs)},
        {"viewIdsPerActor", Field(&ServiceSettings::viewIdsPerActor)},
        {"passwordKey", Field(&ServiceSettings::passwordKey)},
        {"packetTargetBytes", Field(&ServiceSettings::packetTargetBytes)},
        {"maxEventsPerUpdate", Field(&ServiceSettings::maxEventsPerUpdate)},
        {"lanePassMinWork", Field(&ServiceSettings::lanePassMinWork)},
        {"flushInterval", Field(&ServiceSettings::flushInterval)},
        {"slotsPerUpdate", Field(&ServiceSettings::slotsPerUpdate)},
        {"logLinesPerSecond", Field(&ServiceSettings::logLinesPerSecond)},
        {"bytesPerSecond", Field(&ServiceSettings::bytesPerSecond)},
        {"byteBurst", Field(&ServiceSettings::byteBurst)},
        {"maxCachedBytesPerRoom", Field(&ServiceSettings::maxCachedBytesPerRoom)},
        {"maxCachedBytesPerActor", Field(&ServiceSettings::maxCachedBytesPerActor)},
        {"maxCachedBytesTotal", Field(&ServiceSettings::maxCachedBytesTotal)},
        {"maxQueuedBytesPerReceiver", Field(&ServiceSettings::maxQueuedBytesPerReceiver)},
        {"maxRoomsPerConnection", Field(&ServiceSettings::maxRoomsPerConnection)},
        {"maxLobbyBytesPerRoom", Field(&ServiceSettings::maxLobbyBytesPerRoom)},
        {"maxPropertyBytes", Field(&ServiceSettings::maxPropertyBytes)},
        {"roomListPageBytes", Field(&ServiceSettings::roomListPageBytes)},
        {"roomListRequestInterval", Field(&ServiceSettings::roomListRequestInterval)},
        {"requireCookie", HandshakeField(&HandshakeLimits::requireCookie)},
        {"halfOpenPerAddress", HandshakeField(&HandshakeLimits::halfOpenPerAddress)},
        {"openPerAddress", HandshakeField(&HandshakeLimits::openPerAddress)},
        {"halfOpenTotal", HandshakeField(&HandshakeLimits::halfOpenTotal)},
        {"halfOpenTimeout", HandshakeField(&HandshakeLimits::halfOpenTimeout)},
        {"cookieLifetime", HandshakeField(&HandshakeLimits::cookieLifetime)},
        {"maxPacketBytes", WireField(&WireLimits::maxPacketBytes)},
        {"maxMessagesPerPacket", WireField(&WireLimits::maxMessagesPerPacket)},
        {"maxNameBytes", WireField(&WireLimits::maxNameBytes)},
        {"maxStringBytes", WireField(&WireLimits::maxStringBytes)},
        {"maxValuesPerList", WireField(&WireLimits::maxValuesPerList)},
        {"maxValueDepth", WireField(&WireLimits::maxValueDepth)},
        {"maxProperties", WireField(&WireLimits::maxProperties)},
        {"regions",
         [](const nlohmann::json& j, ServiceSettings& s) {
             // The list given replaces the one before it rather than adding to it, so an empty
             // array leaves no regions. Clearing before the value is checked does no harm, as s is
             // ApplySettingsJson's working copy.
             s.regions.clear();
             for (const auto& name : j.get<std::vector<std::string>>()) {
                 auto code = RegionCode(name);
                 // Caught in ApplySettingsJson like a conversion error, so the caller reads:
                 // setting "regions": unknown region "name".
                 if (!code) throw std::invalid_argument("unknown region \"" + name + "\"");
                 s.regions.push_back(*code);
             }
         }},
    };
    return table;
}

}  // namespace

// All or nothing: with {"maxConnections": 100, "typo": 1} the call fails on "typo" and the
// caller's maxConnections keeps its old value. An empty object succeeds and changes nothing.
bool ApplySettingsJson(const nlohmann::json& json, ServiceSettings& settings, std::string* error) {
    // A JSON null iterates like an empty object, so without this check it would pass as valid
    // settings.
    if (!json.is_object()) {
        if (error) *error = "settings must be a JSON object";
        return false;
    }
    ServiceSettings updated = settings;
    for (const auto& [key, value] : json.items()) {
        auto it = Setters().find(key);
        if (it == Setters().end()) {
            if (error) *error = "unknown setting \"" + key + "\"";
            return false;
        }
        // Covers both the library's conversion errors and the region setter's own exception, so a
        // bad value comes back as false and doesn't throw out of here.
        try {
            it->second(value, updated);
        } catch (const std::exception& e) {
            if (error) *error = "setting \"" + key + "\": " + e.what();
            return false;
        }
    }
    // Reached only once every key has been applied, which is what keeps a failed call from leaving
    // settings half changed.
    settings = std::move(updated);
    return true;
}

}  // namespace vx::net
