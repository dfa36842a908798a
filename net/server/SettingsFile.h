// Reads service settings from JSON (a config file or a command line's values).
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/server/ServiceSettings.h"

namespace vx::net {

// Fills settings from the keys present in json; false and the reason on an
// unknown key or a value of the wrong type (nothing is skipped silently).
bool ApplySettingsJson(const nlohmann::json& json, ServiceSettings& settings, std::string* error);

}  // namespace vx::net
