// FPScontrollerFields: how content writes the motor's records: a JSON object per record with
// the fields by name; a missing field keeps its default, an impossible value fails the load.
#pragma once

#include "FPScontrollerSettings.h"
#include "platform/engine/FieldCodec.h"

namespace vx {

template <>
struct EnumNames<game::FPSMovementTransferOnJump> {
    using E = game::FPSMovementTransferOnJump;
    static constexpr std::array<std::pair<E, std::string_view>, 4> values{{
        {E::None, "None"},
        {E::InitTransfer, "InitTransfer"},
        {E::PermaTransfer, "PermaTransfer"},
        {E::PermaLocked, "PermaLocked"},
    }};
};

// Keys as [[x, y], ...] with x rising.
template <>
struct FieldCodec<game::SlopeCurve> {
    static void Read(const Json& j, game::SlopeCurve& out, ContentContext& ctx);
    static Json Write(const game::SlopeCurve& c, ContentContext& ctx);
};

#define VX_RECORD_CODEC(R)                                           \
    template <>                                                      \
    struct FieldCodec<R> {                                           \
        static void Read(const Json& j, R& out, ContentContext& ctx); \
        static Json Write(const R& r, ContentContext& ctx);          \
    };
VX_RECORD_CODEC(game::FPScontrollerMovement)
VX_RECORD_CODEC(game::FPScontrollerJumping)
VX_RECORD_CODEC(game::FPScontrollerMovingPlatform)
VX_RECORD_CODEC(game::FPScontrollerSliding)
VX_RECORD_CODEC(game::FPScontrollerPushing)
VX_RECORD_CODEC(game::FallDamage)
#undef VX_RECORD_CODEC

}  // namespace vx
