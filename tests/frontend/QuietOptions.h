// QuietOptions: the options of a frontend test's World, named and without console logging.
#pragma once

#include "platform/engine/World.h"

namespace vx::test {

inline WorldOptions QuietOptions(const char* name) {
    WorldOptions o;
    o.name = name;
    o.logToConsole = false;
    return o;
}

}  // namespace vx::test
