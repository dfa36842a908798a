// NetworkStream: read faults.
#include "platform/net/NetworkStream.h"

namespace vx {

// Only the first misfit is recorded, since error_ is non-empty afterwards; returning false lets
// TryReceive pass the result straight on.
bool NetworkStream::Fail(const char* wanted, const NetValue* got, std::size_t position) {
    if (error_.empty()) {
        error_ = "value " + std::to_string(position) + " is ";
        error_ += got ? std::string("a ") + NetValueTypeName(*got) : std::string("missing");
        error_ += std::string(", expected a ") + wanted;
    }
    return false;
}

}  // namespace vx
