// m_PrefsHandler: prefixed reads with write-back defaults.
#include "m_PrefsHandler.h"

#include "platform/engine/PreferenceStore.h"
#include "platform/engine/World.h"

namespace vx::game {

std::string m_PrefsHandler::Key(std::string_view name) {
    // Joined without a separator: "Level" becomes "VORTANEX v2Level". A changed prefix would leave
    // the values already saved out of reach.
    std::string key(UniqueGameID);
    key += name;
    return key;
}

void m_PrefsHandler::SetInt(vx::World& w, std::string_view name, int value) {
    w.prefs().SetInt(Key(name), value);
}

void m_PrefsHandler::SetFloat(vx::World& w, std::string_view name, float value) {
    w.prefs().SetFloat(Key(name), value);
}

void m_PrefsHandler::SetString(vx::World& w, std::string_view name, const std::string& value) {
    w.prefs().SetString(Key(name), value);
}

void m_PrefsHandler::SetBool(vx::World& w, std::string_view name, bool value) {
    // Stored as an int, so GetBool and GetInt read the same entry.
    SetInt(w, name, value ? 1 : 0);
}

int m_PrefsHandler::GetInt(vx::World& w, std::string_view name, int def) {
    std::string key = Key(name);
    // With kReadOnly and no such key, the store's own GetInt decides the result. That makes -1000
    // unusable as a default to write back.
    if (def == kReadOnly || w.prefs().HasKey(key)) return w.prefs().GetInt(key);
    w.prefs().SetInt(key, def);
    return def;
}

float m_PrefsHandler::GetFloat(vx::World& w, std::string_view name, float def) {
    std::string key = Key(name);
    // -1000 is exact in a float, so comparing with == is reliable.
    if (def == static_cast<float>(kReadOnly) || w.prefs().HasKey(key))
        return w.prefs().GetFloat(key);
    w.prefs().SetFloat(key, def);
    return def;
}

std::string m_PrefsHandler::GetString(vx::World& w, std::string_view name, const std::string& def) {
    std::string key = Key(name);
    if (def.empty() || w.prefs().HasKey(key)) return w.prefs().GetString(key);
    w.prefs().SetString(key, def);
    return def;
}

bool m_PrefsHandler::GetBool(vx::World& w, std::string_view name, int def) {
    std::string key = Key(name);
    // def is an int so that it can carry kReadOnly beside 0 and 1. A stored 2 reads as false.
    if (def == kReadOnly || w.prefs().HasKey(key)) return w.prefs().GetInt(key) == 1;
    w.prefs().SetInt(key, def);
    return def == 1;
}

bool m_PrefsHandler::HasKey(vx::World& w, std::string_view name) {
    // Only asks, whereas a getter with a default may create the key.
    return w.prefs().HasKey(Key(name));
}

void m_PrefsHandler::RemoveKey(vx::World& w, std::string_view name) {
    w.prefs().DeleteKey(Key(name));
}

void m_PrefsHandler::DeleteAll(vx::World& w) {
    w.prefs().DeleteAll();
}

}  // namespace vx::game
