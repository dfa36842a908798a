// RpcCatalogue: every remote call the game sends: its name, argument types, target group and
// handler.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace vx::game {

enum class RpcArg { String, Float, Double, Int, NetworkPlayer, Values };

enum class RpcRecipients {
    All,
    Others,
    OnePlayer,
    AllBuffered,
    AllViaServer,
    AllBufferedViaServer,
    AllAndAllViaServer,  // sent both ways by its sender
};

struct RpcSpec {
    std::string_view name;
    std::array<RpcArg, 4> argTypes;
    int argCount;
    RpcRecipients target;
    std::string_view handler;
    std::span<const RpcArg> args() const {
        return {argTypes.data(), static_cast<size_t>(argCount)};
    }
};

namespace rpc {
std::span<const RpcSpec> Catalogue();
// Null for a name the game never sends.
const RpcSpec* Find(std::string_view name);
}  // namespace rpc

}  // namespace vx::game
