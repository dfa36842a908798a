// Atomic property updates: sums that keep their type, and the compare of compare-and-set.
#include "net/protocol/PropertyUpdate.h"

#include <limits>

namespace vx::net {

// Adds a delta to a stored integer without changing its type, and compares a stored value with an
// expected one; in both, a null pointer means the key is missing. Sums are formed in 64 bits, so
// an overflow is seen before narrowing: byte 250 plus 10 makes 260 and returns OutOfRange.
Refusal AddedValue(const Value* current, std::int32_t delta, Value& out) {
    if (!current) {
        out = Value(delta);
        return Refusal::None;
    }
    if (const auto* i = current->Get<std::int32_t>()) {
        const std::int64_t sum = std::int64_t{*i} + delta;
        if (sum < std::numeric_limits<std::int32_t>::min() ||
            sum > std::numeric_limits<std::int32_t>::max())
            return Refusal::OutOfRange;
        out = Value(static_cast<std::int32_t>(sum));
        return Refusal::None;
    }
    if (const auto* b = current->Get<std::uint8_t>()) {
        const std::int64_t sum = std::int64_t{*b} + delta;
        if (sum < 0 || sum > 255) return Refusal::OutOfRange;
        out = Value(static_cast<std::uint8_t>(sum));
        return Refusal::None;
    }
    return Refusal::NotAnInteger;
}

// Variant equality compares the held type before the content, so int 5 does not match byte 5.
bool HoldsExpected(const Value* current, const Value& expected) {
    return current ? *current == expected : expected.IsNull();
}

}  // namespace vx::net
