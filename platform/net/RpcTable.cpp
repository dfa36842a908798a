// RpcTable: the sentences for calls whose arguments do not fit.
#include "platform/net/RpcTable.h"

namespace vx::detail {

// Words the argument errors that InvokeRpc returns, and builds each component type's call table on
// first request.
std::string RpcArgError(std::size_t position, const NetValue& got, const char* wanted) {
    return "argument " + std::to_string(position) + " is a " + NetValueTypeName(got) +
           ", expected a " + wanted;
}

std::string RpcCountError(std::size_t got, std::size_t wanted) {
    return std::to_string(got) + " arguments, expected " + std::to_string(wanted);
}

}  // namespace vx::detail

namespace vx {

const RpcTable* RpcTableOf(const ComponentType& type) {
    if (!type.describeRpcs) return nullptr;
    if (!type.rpcs) {
        auto table = std::make_shared<RpcTable>();
        // Filled before it is stored: if describeRpcs throws, type.rpcs stays empty and the next
        // request builds the table afresh.
        type.describeRpcs(*table);
        type.rpcs = std::move(table);
    }
    return type.rpcs.get();
}

}  // namespace vx
