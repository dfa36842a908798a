// The rules of atomic property updates, shared by the service and the offline session.
#pragma once

#include <cstdint>

#include "net/protocol/Refusal.h"
#include "net/protocol/Value.h"

namespace vx::net {

// Fills `out` with `current` + delta in current's own integer type (an int, or a byte that
// stays within 0..255); a missing key (nullptr) counts as the int 0. Otherwise says why not
// and leaves `out` alone.
Refusal AddedValue(const Value* current, std::int32_t delta, Value& out);

// Whether the key's value (nullptr: missing) is `expected` (null: missing), type and all.
bool HoldsExpected(const Value* current, const Value& expected);

}  // namespace vx::net
