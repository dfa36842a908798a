// SanitizerRuns: how the long content runs shrink in the sanitizer build. There they look for
// memory faults, which one map or one frame rate already drives through the same code; the
// default build keeps playing every map at every rate.
#pragma once

#include <cstddef>
#include <vector>

namespace vx::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

// The frame rates a soak plays on the map at `mapIndex`: all of them, or under the sanitizers one,
// turning with the index so that the maps together still play every rate.
inline std::vector<float> SoakFrameRates(std::size_t mapIndex) {
    const std::vector<float> all = {30, 60, 144};
    if (!kSanitized) return all;
    return {all[mapIndex % all.size()]};
}

// Whether a long run plays on the map at `mapIndex`: every map in the default build, the first
// only under the sanitizers.
inline bool PlaysMap(std::size_t mapIndex) {
    return !kSanitized || mapIndex == 0;
}

}  // namespace vx::test
