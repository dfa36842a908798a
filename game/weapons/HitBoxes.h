// HitBoxes: one hit-box collider of a player and the bonus damage it adds.
#pragma once

#include "platform/engine/FieldCodec.h"
#include "platform/engine/Ref.h"

namespace vx {
class Collider;
}

namespace vx::game {

struct HitBoxes {
    Ref<Collider> box;
    float damage = 0;  // added to every bullet or explosion damage this box receives
};

}  // namespace vx::game

namespace vx {

// {"box": "Body/Head", "damage": 40}; a negative or non-finite bonus fails the load.
template <>
struct FieldCodec<game::HitBoxes> {
    static void Read(const Json& j, game::HitBoxes& out, ContentContext& ctx);
    static Json Write(const game::HitBoxes& h, ContentContext& ctx);
};

}  // namespace vx
