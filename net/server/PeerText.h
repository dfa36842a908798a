// Text a peer sent, made safe to write into a log line; the room names the service accepts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vx::net {

// In double quotes; control characters, quotes, backslashes and bytes that are not UTF-8
// written as escapes (\n, \", \x1b), cut after maxBytes of input with "...". A newline in a
// room name can no longer forge a line of its own.
std::string LogQuoted(std::string_view text, std::size_t maxBytes = 64);

// Valid UTF-8 with no control characters (C0, DEL, C1) and not only spaces.
bool IsCleanName(std::string_view name);

}  // namespace vx::net
