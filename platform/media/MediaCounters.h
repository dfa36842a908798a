// MediaCounters: per-World media state that outlives scenes: voice ids and the listener volume.
#pragma once

#include <cstdint>

namespace vx {

struct MediaCounters {
    uint64_t lastVoiceId = 0;
    float listenerVolume = 1;
};

}  // namespace vx
