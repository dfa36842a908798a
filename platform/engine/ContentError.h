// ContentError: a broken scene or template, with where it is broken and why.
#pragma once

#include <stdexcept>
#include <string>

namespace vx {

class ContentError : public std::runtime_error {
public:
    ContentError(std::string file, std::string objectPath, std::string component, std::string field,
                 std::string reason);
    std::string file, objectPath, component, field, reason;
};

// Thrown by field readers; the loader adds the file, object and field around it.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace vx
